#include "boards/video/zanthe/ChannelZanthe.h"

namespace Driver {

namespace {

constexpr uint32_t kLutCategory = 12;
constexpr int32_t kSynthLetGo = 1;
constexpr int32_t kSynthUndriven = 2;
constexpr int32_t kSynthDrivenBy = 2; ///< plus the connector

} // namespace

CChannelZanthe::CChannelZanthe(const ChannelSetup& setup) : CQelCam2000Channel(setup)
{
    AddStatic(TQ_LutIndex, {kLutCategory, TQ_LEVEL_PRIVATE}, lutIndex_,
              CParameterSignaler(this, &CChannelZanthe::OnLutIndexSet));
    AddStatic(TQ_InputLut, {kLutCategory, TQ_LEVEL_PRIVATE}, inputLut_,
              CParameterSignaler(this, &CChannelZanthe::OnInputLutSet));
}

CChannelZanthe::~CChannelZanthe()
{
    // Shutdown has deactivated the channel already.
    if (board_) {
        for (LutSlot& slot : lutSlots_)
            EmptyLutSlot(slot);
    }
}

// ---- Binding ----

TqStatus CChannelZanthe::BindParameters()
{
    TQ_TRY(BindChannelParameters());
    return BindFamilyParameters();
}

TqStatus CChannelZanthe::BindFamilyParameters()
{
    static constexpr const char* kLutSelectNames[] = {"LUTSelect1", "LUTSelect2", "LUTSelect3"};
    for (int plane = 0; plane < kLutPlanes; ++plane)
        lutSelect_[plane] = FindModelParam(kLutSelectNames[plane], SymbolType::Integer);
    TQ_TRY(BindSynth("ClkSynth1", "ClkSynth1_Hz", synths_[0]));
    TQ_TRY(BindSynth("ClkSynth2", "ClkSynth2_Hz", synths_[1]));
    for (LutSlot& slot : lutSlots_)
        slot = {};
    return TQ_OK;
}

TqStatus CChannelZanthe::BindSynth(const char* name, const char* frequencyName, Synth& synth)
{
    synth.selection = FindModelParam(name, SymbolType::Enumeration);
    synth.frequency = FindModelParam(frequencyName, SymbolType::Integer);
    if (synth.selection == kNoParameter)
        synth.frequency = kNoParameter;
    return synth.selection != kNoParameter && synth.frequency == kNoParameter ? TQ_INTERNAL_ERROR : TQ_OK;
}

// ---- Preparing ----

TqStatus CChannelZanthe::Prepare(bool& isArmed)
{
    isArmed = false;
    bool canPrepare = false;
    TQ_TRY(CheckPreparation(canPrepare));
    if (!canPrepare)
        return TQ_OK;

    TransferDescription description = DescribeImage();
    description[TransferDescription::kImageBufferLocation] = imageBufferLocation_;
    description[TransferDescription::kPlaneCount] = static_cast<uint32_t>(imagePlaneCount_->Int());
    TQ_TRY(PrepareSurfaces(description));
    TQ_TRY(CommitForPreparation());
    const TqStatus lutStatus = SelectLutBanks();
    if (State() != TQ_ChannelState_ACTIVE)
        return lutStatus;

    Protocol::AcquisitionControlRequest request = MakeStartRequest();
    request.digitiserUnit = static_cast<uint32_t>(digitiserUnit_->Int() - 1);
    TQ_TRY(Board().StartAcquisition(request, Transfers()));
    TQ_TRY(Arm());
    isArmed = true;
    return TQ_OK;
}

/// The banks of the selected slot, or none. A model without LUTSelect2 or 3 is left alone there.
TqStatus CChannelZanthe::SelectLutBanks()
{
    const int32_t index = lutIndex_.Int();
    const LutSlot* slot = index >= 1 && index <= kLutSlotCount ? &lutSlots_[index - 1] : nullptr;
    TqStatus status = TQ_OK;
    for (int plane = 0; plane < kLutPlanes; ++plane) {
        if (lutSelect_[plane] != kNoParameter)
            status = SetParamByIndex(lutSelect_[plane], slot ? slot->banks[plane] : -1);
    }
    return status;
}

// ---- Letting go ----

TqStatus CChannelZanthe::Deactivate()
{
    const bool wasClaimed = isConnectorClaimed_;
    const TqStatus status = CQelCam2000Channel::Deactivate();
    if (status != TQ_OK)
        return status;
    // A release that did not go through leaves the synthesisers to be given back here.
    const bool isStillClaimed = wasClaimed && isConnectorClaimed_;
    isConnectorClaimed_ = false;
    return isStillClaimed ? ReleaseFamilyResources() : TQ_OK;
}

TqStatus CChannelZanthe::ReleaseFamilyResources()
{
    if (!board_)
        return TQ_OK;
    TqStatus status = TQ_OK;
    for (int number = 1; number <= 2; ++number) {
        const Synth& synth = synths_[number - 1];
        if (synth.selection == kNoParameter)
            continue;
        CBoardZanthe::ClockSynth state = Board().GetClockSynthState(number);
        if (state.selection == kSynthDrivenBy + connector_) {
            state.selection = kSynthUndriven;
            Board().SetClockSynthState(number, state);
        }
        status = SetParamByIndex(synth.selection, kSynthLetGo);
        if (status != TQ_OK && number == 1)
            return status;
    }
    return status;
}

// ---- Clock synthesisers ----

TqStatus CChannelZanthe::RefreshModelParameters()
{
    TQ_TRY(CQelCam2000Channel::RefreshModelParameters());
    if (!board_)
        return TQ_OK;
    for (int number = 1; number <= 2; ++number) {
        if (synths_[number - 1].selection != kNoParameter)
            TQ_TRY(ExchangeClockSynth(number, synths_[number - 1]));
    }
    return TQ_OK;
}

TqStatus CChannelZanthe::ExchangeClockSynth(int number, const Synth& synth)
{
    CBoardZanthe::ClockSynth state = Board().GetClockSynthState(number);
    TQ_TRY(SetParamByIndex(synth.selection, state.selection));
    int32_t selection = 0;
    TQ_TRY(GetInt(synth.selection, selection));
    if (selection == kSynthDrivenBy + connector_) {
        int32_t frequency = 0;
        TQ_TRY(GetInt(synth.frequency, frequency));
        state.frequencyHz = static_cast<uint32_t>(frequency);
    } else {
        TQ_TRY(SetParamByIndex(synth.frequency, static_cast<int32_t>(state.frequencyHz)));
    }
    state.selection = selection;
    Board().SetClockSynthState(number, state);
    return TQ_OK;
}

} // namespace Driver
