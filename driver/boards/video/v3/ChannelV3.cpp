#include "boards/video/v3/ChannelV3.h"

#include "api/ErrorLog.h"
#include "api/model/Registry.h"
#include "api/parameters/ParameterSignaler.h"

#include <array>
#include <string>

namespace Driver {

namespace {

constexpr uint32_t kTableHeaderBytes = 56;
constexpr uint32_t kTableHeaderWords = 14;
constexpr uint32_t kTableCountWord = 1;
constexpr uint32_t kTableWidthWord = 5;
constexpr uint32_t kTableSettingsWord = 2;

/// The channel parameters that words 2 to 13 of a table code set, in that order.
constexpr TqParamId kTableSettings[] = {
    TQ_TableSetting1, TQ_TableSetting2,  TQ_TableSetting3,  TQ_TableSetting4,
    TQ_TableSetting5, TQ_TableSetting6,  TQ_TableSetting7,  TQ_TableSetting8,
    TQ_TableSetting9, TQ_TableSetting10, TQ_TableSetting11, TQ_TableSetting12,
};

constexpr StaticAttributes kLutIndexAttributes{12, 0x23};
constexpr StaticAttributes kInputLutAttributes{12, 0x03};

uint16_t Swapped(uint16_t entry)
{
    return static_cast<uint16_t>(entry << 8 | entry >> 8);
}

int32_t IntOrZero(const CParameter* parameter)
{
    return parameter ? parameter->Int() : 0;
}

} // namespace

CChannelV3::CChannelV3(const ChannelSetup& setup, const Protocol::V3::BoardRecord& record)
    : CQelCam2000Channel(setup), record_(record)
{
    AddStatic(TQ_LutIndex, kLutIndexAttributes, lutIndex_);
    AddStatic(TQ_InputLut, kInputLutAttributes, inputLut_);
}

bool CChannelV3::IsBoardAccepted() const
{
    const CBoardV3* board = Board();
    return board && &board->Record() == &record_;
}

TqStatus CChannelV3::Activate()
{
    isConnectorRefused_ = false;
    const TqStatus status = CQelCam2000Channel::Activate();
    return isConnectorRefused_ ? TQ_BAD_HW_CONFIG : status;
}

int CChannelV3::ConfigureConnector(int32_t connector)
{
    CBoardV3* board = Board();
    if (!board || !TellBoardTheResource(connector)) {
        isConnectorRefused_ = board != nullptr;
        return -1;
    }
    return board->ConfigureConnector(connector);
}

TqStatus CChannelV3::SetConnector(CParameter& value, uint32_t element)
{
    // The store has already given TimUnit the new connector's value.
    if (Board() && value.Int() != connector_ && !TellBoardTheResource(value.Int()))
        return TQ_BAD_HW_CONFIG;
    return CQelCam2000Channel::SetConnector(value, element);
}

bool CChannelV3::TellBoardTheResource(int32_t connector)
{
    CBoardV3& board = *Board();
    const int resource = timingUnit_->Int() - 1;
    if (board.SetConnectorResource(connector, resource))
        return true;

    std::string message = std::string("the ") + record_.title + " channel model puts connector ";
    const char* name = FindItemName(Registered(TQ_Connector).items, connector);
    message += name ? name : std::to_string(connector);
    const Protocol::V3::ConnectorRecord* found = board.FindConnector(connector);
    message += " on grabber resource " + std::to_string(resource) + ", but the " + board.Record().typeName +
               " board ";
    if (!found) {
        message += "has no such connector";
    } else {
        message += "carries it only on resource";
        for (uint32_t bit = 0; bit < 32; ++bit) {
            if (found->resourceMask >> bit & 1)
                message += " " + std::to_string(bit);
        }
    }
    LogError(message, TQ_BAD_HW_CONFIG);
    return false;
}

CChannelV3::~CChannelV3()
{
    if (CBoardV3* board = Board()) {
        for (LutRecord& record : luts_) {
            if (record.bank != 0)
                board->ReleaseLutBank(static_cast<int32_t>(record.bank));
        }
    }
}

// ---- Binding ----

TqStatus CChannelV3::BindParameters()
{
    TQ_TRY(BindCommonParameters());
    if (!HasLutStore())
        return TQ_OK;
    Bind(FindParamById(TQ_LutIndex), CParameterSignaler(this, &CChannelV3::SetLutIndex));
    Bind(FindParamById(TQ_InputLut), CParameterSignaler(this, &CChannelV3::SetInputLut));
    TQ_TRY(BindLutParameters());
    TQ_TRY(ResetLutParameters());
    inputBits_ = outputBits_ = 8;
    return TQ_OK;
}

TqStatus CChannelV3::BindCommonParameters()
{
    TQ_TRY(BindChannelParameters());
    TQ_TRY(Require("_ImageWidth", imageWidthBytes_));
    TQ_TRY(Require("_EndOfLineWidth", endOfLineBytes_));
    TQ_TRY(Require("ImageOffsetX", imageOffsetX_));
    TQ_TRY(Require("ImageOffsetY", imageOffsetY_));
    TQ_TRY(RequireObject("SASSet", sequenceStartSet_));
    TQ_TRY(RequireObject("STARTCHSet", channelStartSet_));
    sequenceEndSet_ = FindModelObject<CQPXSet>("ECASet");
    lutNumberIndex_ = FindModelParam("LUT_nbr", SymbolType::Integer);
    // The board's way to end an armed acquisition is BRK.
    abortCode_ = FindModelObject<CQPXCode>("BRK");
    return TQ_OK;
}

TqStatus CChannelV3::ConnectorConfigured()
{
    tableSelection_ = -1;
    return TQ_OK;
}

// ---- Preparing and starting ----

TqStatus CChannelV3::Prepare(bool& isArmed)
{
    isArmed = false;
    bool canPrepare = false;
    TQ_TRY(CheckPreparation(canPrepare));
    if (!canPrepare)
        return TQ_OK;
    if (!Board())
        return TQ_INTERNAL_ERROR;

    TransferDescription description = DescribeImage();
    description[2] = static_cast<uint32_t>(imageWidthBytes_->Int());
    description[5] = static_cast<uint32_t>(endOfLineBytes_->Int());
    description[TransferDescription::kOffsetX] = static_cast<uint32_t>(IntOrZero(imageOffsetX_));
    description[TransferDescription::kOffsetY] = static_cast<uint32_t>(IntOrZero(imageOffsetY_));
    description[TransferDescription::kPlaneCount] = static_cast<uint32_t>(imagePlaneCount_->Int());
    TQ_TRY(PrepareSurfaces(description));
    TQ_TRY(ApplyTableCode());
    TQ_TRY(CommitForPreparation());
    if (State() != TQ_ChannelState_ACTIVE)
        return TQ_OK;
    TQ_TRY(Arm());
    isArmed = true;
    return TQ_OK;
}

TqStatus CChannelV3::Start()
{
    if (!board_)
        return TQ_INTERNAL_ERROR;
    TQ_TRY(ResetSinkSignal(TQ_SIG_ANY));
    TQ_TRY(ApplySequences(sequenceStartSet_, CodeFilter::DirtyOnly));
    TQ_TRY(ApplySequences(channelStartSet_));
    Protocol::AcquisitionControlRequest request = MakeStartRequest();
    request.grabCount = static_cast<uint32_t>(grabCount_.Value());
    return board_->SendStart(request, Transfers());
}

void CChannelV3::ProcessAcquisition(const KernelEvent& event)
{
    CQelCam2000Channel::ProcessAcquisition(event);
    if (event.signal == kEventEndOfSequence && acquisitionState_ != AcquisitionState::Idle) {
        remainingGrab_.Store(0);
        if (sequenceEndSet_)
            ApplySequences(sequenceEndSet_);
        ReleaseAcquisitionResources();
    }
}

// ---- The table code ----

/// The selection is forgotten first and kept only once the table is on the board, so that a failure
/// is tried again at the next preparation.
TqStatus CChannelV3::ApplyTableCode()
{
    const int selectionIndex = FindParamById(TQ_TableSelection);
    if (selectionIndex == kNoParameter)
        return TQ_INTERNAL_ERROR;
    int32_t selection = 0;
    TQ_TRY(GetInt(selectionIndex, selection));
    if (selection == tableSelection_)
        return TQ_OK;
    tableSelection_ = -1;

    std::string name;
    TQ_TRY(GetStr(selectionIndex, name));
    std::vector<uint32_t> words;
    TQ_TRY(ExpandTableCode(name, words));
    // A model that lacks one of the settings fails as its set would, before any of them changes, so that
    // the table never goes out with settings left over from another.
    std::array<int, std::size(kTableSettings)> settings{};
    for (uint32_t setting = 0; setting < settings.size(); ++setting) {
        settings[setting] = FindParamById(kTableSettings[setting]);
        if (settings[setting] == kNoParameter)
            return TQ_BAD_PARAMETER;
    }
    for (uint32_t setting = 0; setting < settings.size(); ++setting)
        TQ_TRY(SetParamByIndex(settings[setting], static_cast<int64_t>(words[kTableSettingsWord + setting])));
    const int addressIndex = FindParamById(TQ_TableAddress);
    if (addressIndex == kNoParameter)
        return TQ_INTERNAL_ERROR;
    int32_t address = 0;
    TQ_TRY(GetInt(addressIndex, address));
    TQ_TRY(WriteTableCode(name, static_cast<uint32_t>(address)));
    tableSelection_ = selection;
    return TQ_OK;
}

TqStatus CChannelV3::ExpandTableCode(std::string_view name, std::vector<uint32_t>& words) const
{
    const CQPXCode* code = board_->GetModel() ? board_->GetModel()->Find<CQPXCode>(name) : nullptr;
    if (!code)
        return TQ_BAD_PARAMETER;
    words.assign(code->GetWordCount(), 0);
    TQ_TRY(code->Expand(words, *board_));
    if (words.size() < kTableHeaderWords || words[0] != kTableHeaderBytes)
        return TQ_INTERNAL_ERROR;
    const uint32_t width = words[kTableWidthWord];
    if (words.size() - kTableHeaderWords < words[kTableCountWord] || width < 1 || width > 16)
        return TQ_INTERNAL_ERROR;
    return TQ_OK;
}

TqStatus CChannelV3::WriteTableCode(std::string_view name, uint32_t address)
{
    std::vector<uint32_t> words;
    TQ_TRY(ExpandTableCode(name, words));
    const uint32_t count = words[kTableCountWord];
    const uint32_t shift = 16 - words[kTableWidthWord];
    std::vector<uint16_t> entries(count);
    for (uint32_t entry = 0; entry < count; ++entry) {
        const auto value = static_cast<uint16_t>(words[kTableHeaderWords + entry] << shift);
        entries[entry] = Board()->IsLutByteSwapped() ? Swapped(value) : value;
    }
    return Board()->WriteLut(address, entries.data(), count * sizeof(uint16_t));
}

} // namespace Driver
