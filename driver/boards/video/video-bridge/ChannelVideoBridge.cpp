#include "boards/video/video-bridge/ChannelVideoBridge.h"

#include <algorithm>
#include <optional>

namespace Driver {

namespace Wire = Protocol::VideoBridge;

namespace {

constexpr int64_t kEndlessActivity = -1;

/// 0 for a parameter that the model lacks.
int32_t IntOrZero(const CParameter* parameter)
{
    return parameter ? parameter->Int() : 0;
}

} // namespace

CChannelVideoBridge::CChannelVideoBridge(const ChannelSetup& setup) : CQelCam2000Channel(setup)
{
    StoreState(TQ_ChannelState_IDLE);
}

// ---- Binding and activation ----

TqStatus CChannelVideoBridge::BindParameters()
{
    TQ_TRY(BindChannelParameters());
    TQ_TRY(BindFamilyParameters());
    sequenceLength_ = framesPerSequence_;

    const CParameterBinder analog{[this](CParameter&, uint32_t) { return OnAnalogSettingSet(); }};
    for (const char* name : {"Gain", "Offset", "ColorGain", "ColorGainTrimU", "ColorGainTrimV"})
        Bind(FindModelParam(name, SymbolType::Integer), analog);
    return TQ_OK;
}

TqStatus CChannelVideoBridge::BindFamilyParameters()
{
    TQ_TRY(Require("ActivityLength", activityLength_));
    TQ_TRY(Require("ImageWidth", lineBytes_));
    TQ_TRY(Require("VerticalSamplingPeriod", lineDivisors_));
    TQ_TRY(Require("_EndOfImageHeight", extraLines_));
    TQ_TRY(Require("VideoLane", videoLanes_));
    TQ_TRY(Require("ImageOffsetX", imageOffsetX_));
    TQ_TRY(Require("ImageOffsetY", imageOffsetY_));
    TQ_TRY(RequireObject("SASSet", sequenceStartSet_));
    TQ_TRY(RequireObject("STARTCHSet", channelStartSet_));
    TQ_TRY(RequireObject("ConnectorCheckSet", connectorCheckSet_));
    TQ_TRY(RequireObject("VideoBridgeCheckSet", bridgeCheckSet_));
    grabberIndex_ = FindModelParam("GrabberIx", SymbolType::Integer);
    return grabberIndex_ != kNoParameter ? TQ_OK : TQ_INTERNAL_ERROR;
}

TqStatus CChannelVideoBridge::Activate()
{
    TQ_TRY(CSignalMgr::Activate());
    TQ_TRY(LinkToBoard());
    // Only now does the model know which connectors the board has.
    TQ_TRY(SetParamByIndex(connectorIndex_, connector_));
    TQ_TRY(RefreshModelParameters());
    TQ_TRY(StartAcquisitionThread());
    return ResetClusterState(static_cast<int32_t>(EventQueue()));
}

TqStatus CChannelVideoBridge::SetChannelState(CParameter& value, uint32_t element)
{
    return CChannel::SetChannelState(value, element);
}

/// Between activities there is nothing to give up, so the channel only has to become idle.
bool CChannelVideoBridge::SetOrphan()
{
    const std::lock_guard lock(GetLock());
    const TqStatus status = SetParamByIndex(FindParamById(TQ_ChannelState), TQ_ChannelState_IDLE);
    return status == TQ_OK && State() == TQ_ChannelState_IDLE;
}

/// Counts from the next activity on.
TqStatus CChannelVideoBridge::SetConnector(CParameter& value, uint32_t)
{
    connector_ = value.Int();
    return TQ_OK;
}

bool CChannelVideoBridge::IsBridgeMode() const
{
    return IntOrZero(GetParameter(FindParamById(TQ_BridgeMode))) != 0;
}

TqStatus CChannelVideoBridge::ReadModelInteger(std::string_view name, int32_t& value)
{
    const int index = FindModelParam(name, SymbolType::Integer);
    return index == kNoParameter ? TQ_INTERNAL_ERROR : GetInt(index, value);
}

// ---- Preparing ----

TqStatus CChannelVideoBridge::Prepare(bool& isArmed)
{
    isArmed = false;
    if (isFatal_)
        return TQ_FATAL_ERROR;
    TQ_TRY(CheckAcquisitionMode());
    if (!board_ || !IsWanted() || acquisitionState_ != AcquisitionState::Idle)
        return TQ_OK;

    TransferDescription description;
    TQ_TRY(GetInt(connectorIndex_, connector_));
    TQ_TRY(FillTransferDescriptor(description));
    TQ_TRY(PrepareSurfaces(description));
    if (State() != TQ_ChannelState_ACTIVE)
        return TQ_OK;

    const TqStatus status = Guarded([this] { return ArmOnGrabber(); });
    isArmed = status == TQ_OK;
    if (!isArmed)
        ReleaseBoardResources(false);
    return status;
}

TqStatus CChannelVideoBridge::FillTransferDescriptor(TransferDescription& description)
{
    description[TransferDescription::kWidth] = imageSizeX_->Int();
    description[TransferDescription::kHeight] = imageSizeY_->Int();
    description[TransferDescription::kFlipY] = imageFlipY_->Int();
    description[TransferDescription::kOffsetX] = imageOffsetX_->Int();
    description[TransferDescription::kOffsetY] = imageOffsetY_->Int();
    description[TransferDescription::kPlaneCount] = imagePlaneCount_->Int();
    description[BridgeWords::kExtraLines] = extraLines_->Int();
    for (int plane = 0; plane < int{Wire::kMaxPlanes}; ++plane) {
        description[BridgeWords::kLineBytes + plane] = lineBytes_->Int(plane);
        description[BridgeWords::kLineDivisor + plane] = lineDivisors_->Int(plane);
        description[BridgeWords::kVideoLane + plane] = videoLanes_->Int(plane);
    }
    return TQ_OK;
}

TqStatus CChannelVideoBridge::ArmOnGrabber()
{
    TQ_TRY(ClaimAndConfigureGrabber());
    TQ_TRY(CommitSettingsForSet());
    return Arm();
}

/// One step under the state lock, so that two channels that are armed at once see each other.
TqStatus CChannelVideoBridge::ClaimAndConfigureGrabber()
{
    const std::lock_guard lock(Board().StateLock());
    grabber_ = ConfigureConnector(connector_);
    isConnectorClaimed_ = grabber_ != kNoGrabber;
    if (!isConnectorClaimed_)
        return TQ_IN_USE;

    TQ_TRY(SetParamByIndex(grabberIndex_, grabber_));
    TQ_TRY(UpdateCodeSignatures(*startSet_));
    if (Board().CountInputOwners(grabber_) > 1)
        TQ_TRY(CheckCodeSet(*connectorCheckSet_));
    if (Board().CountBridgeOwners(grabber_) > 1)
        TQ_TRY(CheckCodeSet(*bridgeCheckSet_));
    TQ_TRY(ApplyAnalogSettings());
    return ApplySequences(startSet_);
}

/// Claims the grabber too. The previous one was released when its activity ended.
int CChannelVideoBridge::ConfigureConnector(int32_t connector)
{
    return Board().ClaimGrabber(Board().GetGrabberForConnector(connector, IsBridgeMode()));
}

TqStatus CChannelVideoBridge::UpdateCodeSignatures(const CQPXSet& set)
{
    for (const int number : set.members)
        TQ_TRY(GetModel()->codes[number]->UpdateSignatures(*this));
    return TQ_OK;
}

TqStatus CChannelVideoBridge::CheckCodeSet(const CQPXSet& set) const
{
    const auto isEnabled = [this](int number) { return GetModel()->codes[number]->IsEnabled(*this); };
    return std::ranges::any_of(set.members, isEnabled) ? TQ_IN_USE : TQ_OK;
}

TqStatus CChannelVideoBridge::ReleaseBoardResources(bool)
{
    if (!std::exchange(isConnectorClaimed_, false))
        return TQ_OK;
    const std::lock_guard lock(Board().StateLock());
    Board().ReleaseGrabber(std::exchange(grabber_, kNoGrabber));
    SetParamByIndex(grabberIndex_, kNoGrabber);
    return TQ_TIMEOUT;
}

/// The grabber goes first: whoever hears of the end may want it for another channel at once.
void CChannelVideoBridge::EndChannelActivity()
{
    ReleaseBoardResources(false);
    isSequenceStarted_ = false;
    CChannel::EndChannelActivity();
}

// ---- The analog settings ----

/// Settings that follow the input must not be overtaken between being read and being written back, so
/// the board's state lock is held from the one to the other. It comes after the channel's lock, so it is
/// given up before the channel's lock is taken again, which the order of the two guards keeps even when
/// a step throws.
TqStatus CChannelVideoBridge::ApplyAnalogSettings(ChannelLockUse use)
{
    if (!isConnectorClaimed_)
        return TQ_OK;
    std::optional<CParameterLock::Released> channelLeft;
    std::unique_lock state(Board().StateLock());
    AnalogValues values{};
    TQ_TRY(ReadAnalogSettings(values));
    const AnalogTarget target = FindAnalogTarget();
    if (use == ChannelLockUse::LeftMeanwhile)
        channelLeft.emplace(GetLock());
    TQ_TRY(StoreAnalogSettings(target, values));
    Board().PostGrabberEvent(grabber_);
    state.unlock();
    channelLeft.reset();
    RefreshModelParameters();
    return TQ_OK;
}

/// A change that a user makes while the channel runs. The board sends it to the decoder over its local
/// bus, a few transactions for each of its parameters, and a change made again and again would keep the
/// channel's lock, and so its frames, waiting for as long as it lasts. So the change leaves that lock
/// while the board takes it, unless it is a part of a larger change that must stay whole.
TqStatus CChannelVideoBridge::OnAnalogSettingSet()
{
    const bool isOutermost = GetLock().SetDepth() == 1;
    return ApplyAnalogSettings(isOutermost ? ChannelLockUse::LeftMeanwhile : ChannelLockUse::Kept);
}

TqStatus CChannelVideoBridge::ReadAnalogSettings(AnalogValues& values)
{
    int32_t gain = 0, colorGain = 0, trimU = 0, trimV = 0, offset = 0;
    TQ_TRY(ReadModelInteger("Gain", gain));
    TQ_TRY(ReadModelInteger("ColorGain", colorGain));
    TQ_TRY(ReadModelInteger("ColorGainTrimU", trimU));
    TQ_TRY(ReadModelInteger("ColorGainTrimV", trimV));
    TQ_TRY(ReadModelInteger("Offset", offset));
    values = {gain, colorGain + trimU, colorGain + trimV, offset};
    return TQ_OK;
}

TqStatus CChannelVideoBridge::StoreAnalogSettings(const AnalogTarget& target, const AnalogValues& values)
{
    for (const uint32_t element : target.elements)
        for (size_t i = 0; i < target.parameters.size(); ++i)
            TQ_TRY(Board().SetParamByIndex(Board().FindParamById(target.parameters[i]), values[i], element));
    return TQ_OK;
}

// ---- Starting ----

TqStatus CChannelVideoBridge::Start()
{
    TQ_TRY(ResetSinkSignal(TQ_SIG_ANY));
    TQ_TRY(ApplySequences(sequenceStartSet_));
    TQ_TRY(ApplySequences(channelStartSet_));
    sequencesLeft_ = activityLength_->Value();
    return StartGrabber();
}

TqStatus CChannelVideoBridge::StartGrabber()
{
    Protocol::AcquisitionControlRequest request = MakeStartRequest();
    request.timeoutMs = GetStartTimeout();
    request.grabCount = static_cast<uint32_t>(grabCount_.Value());
    return Board().SendStart(request, Transfers());
}

/// A trigger may take any time to come, and a low frame rate gets three of its periods on top.
uint32_t CChannelVideoBridge::GetStartTimeout() const
{
    constexpr double kThreePeriodsMs = 3000;

    const int32_t first = IntOrZero(FindValue<CEnumParameter>("TrigMode"));
    const int32_t next = IntOrZero(FindValue<CEnumParameter>("NextTrigMode"));
    const auto timeoutMs = static_cast<uint32_t>(acqTimeoutMs_.Value());
    if (timeoutMs == Wire::kNoTimeout || first == TQ_TrigMode_SOFT || first == TQ_TrigMode_HARD ||
        first == TQ_TrigMode_COMBINED || next == TQ_NextTrigMode_HARD || next == TQ_NextTrigMode_SOFT ||
        next == TQ_NextTrigMode_COMBINED)
        return Wire::kNoTimeout;

    const auto* rateHz = FindValue<CFloatParameter>("TargetFrameRate_Hz");
    if (next != TQ_NextTrigMode_PERIODIC || !rateHz || rateHz->Float() <= 0)
        return timeoutMs;
    return static_cast<uint32_t>(
        std::min<double>(timeoutMs + kThreePeriodsMs / rateHz->Float(), Wire::kNoTimeout));
}

// ---- Kernel events ----

void CChannelVideoBridge::ProcessAcquisition(const KernelEvent& event)
{
    switch (event.signal) {
    case kEventStartOfFrame:
    case kEventSurfaceFilled:
    case kEventOverrun:
    case kEventTriggerViolation:
    case kEventTrigger:
    case kEventRelease: CQelCam2000Channel::ProcessAcquisition(event); break;
    case kEventLastFrame: isLastFrame_ = true; break;
    case kEventFailure: OnFailure(event.value); break;
    case kEventConnector: OnNotice(event); break;
    case kEventEndOfSequence: OnEndOfSequence(); break;
    case kEventStartOfSequence:
        NotifySignal(TQ_SIG_START_ACQUISITION_SEQUENCE);
        isSequenceStarted_ = true;
        break;
    default: break;
    }
}

void CChannelVideoBridge::OnFailure(uint32_t cause)
{
    isFatal_ |= cause != Wire::kFrameError;
    if (acquisitionState_ == AcquisitionState::Idle)
        return;
    DeferSignal(TQ_SIG_ACQUISITION_FAILURE);
    EndAcquisition();
}

void CChannelVideoBridge::EndAcquisition()
{
    remainingGrab_.Store(0);
    ReleaseAcquisitionResources();
    DrainEvents();
}

void CChannelVideoBridge::OnEndOfSequence()
{
    if (std::exchange(isSequenceStarted_, false))
        NotifySignal(TQ_SIG_END_ACQUISITION_SEQUENCE);
    --sequencesLeft_;
    if (IsAcquiring() && (sequencesLeft_ > 0 || activityLength_->Value() == kEndlessActivity)) {
        CancelAcquisition();
        if (StartGrabber() == TQ_OK)
            return;
        // A start that the board refuses brings no further event that would end the activity.
        DeferSignal(TQ_SIG_ACQUISITION_FAILURE);
    }
    remainingGrab_.Store(0);
    ReleaseAcquisitionResources();
}

void CChannelVideoBridge::OnNotice(const KernelEvent& event)
{
    if (event.value == Wire::kInputChanged ||
        (event.value == Wire::kUndelivered && event.value2 == static_cast<uint32_t>(grabber_)))
        RefreshModelParameters();
}

} // namespace Driver
