#include "channels/QelCam2000Channel.h"

namespace Driver {

using namespace Protocol;

CQelCam2000Channel::CQelCam2000Channel(const ChannelSetup& setup) : CSignalMgr(setup)
{
    StoreState(TQ_ChannelState_ORPHAN);
}

// ---- Binding and activation ----

TqStatus CQelCam2000Channel::BindChannelParameters()
{
    TQ_TRY(CChannel::BindParameters());
    TQ_TRY(BindSets());
    TQ_TRY(Require("TimUnit", timingUnit_));
    TQ_TRY(Require("DigUnit1", digitiserUnit_));
    TQ_TRY(Require("FrameTriggerViolation", frameTriggerViolation_));
    framesPerSequence_ = FindValue<CIntegerParameter>("SeqLength_Fr");
    grbCountIndex_ = FindModelParam("GrbCount", SymbolType::Integer);
    if (grbCountIndex_ == kNoParameter || FindModelParam("ImageBufLoc", SymbolType::Integer) == kNoParameter)
        return TQ_INTERNAL_ERROR;

    failureCode_ = FindModelObject<CQPXCode>("ACQFAIL");
    triggerCode_ = FindModelObject<CQPXCode>("MANTRIG");
    abortCode_ = FindModelObject<CQPXCode>("ABORTGA");
    panicCode_ = FindModelObject<CQPXCode>("CHANNELPANIC");
    return BindConnector();
}

TqStatus CQelCam2000Channel::BindSets()
{
    TQ_TRY(RequireObject("CSTSet", constantSet_));
    TQ_TRY(RequireObject("WSTSet", workingSet_));
    TQ_TRY(RequireObject("EAPSet", endOfFrameSet_));
    TQ_TRY(RequireObject("NOWSet", immediateSet_));
    TQ_TRY(RequireObject("SGASet", startSet_));
    return RequireObject("ENDSet", endSet_);
}

TqStatus CQelCam2000Channel::BindConnector()
{
    connectorIndex_ = FindModelParam("Connector", SymbolType::Enumeration);
    if (connectorIndex_ == kNoParameter)
        return TQ_INTERNAL_ERROR;
    // Which connectors are allowed may depend on the board, so activation tries a refused one again.
    if (connector_ > 0)
        SetParamByIndex(connectorIndex_, connector_);
    else
        connector_ = GetParameter(connectorIndex_)->Int();
    Bind(connectorIndex_, CParameterSignaler(this, &CQelCam2000Channel::SetConnector).RestoringOnRefusal());
    return TQ_OK;
}

TqStatus CQelCam2000Channel::Activate()
{
    if (!connectorReleased_.IsValid())
        return TQ_INTERNAL_ERROR;
    TQ_TRY(CSignalMgr::Activate());
    TQ_TRY(LinkToBoard());
    TQ_TRY(SetParamByIndex(connectorIndex_, connector_));
    const int grabber = ConfigureConnector(connector_);
    if (grabber < 0)
        return TQ_IN_USE;
    TQ_TRY(AdoptGrabber(grabber));
    TQ_TRY(RefreshModelParameters());
    return StartAcquisitionThread();
}

TqStatus CQelCam2000Channel::AdoptGrabber(int grabber)
{
    grabber_ = grabber;
    TQ_TRY(ResetClusterState(grabber));
    if (grabber < 0)
        return TQ_OK;
    TQ_TRY(LayOutSequences());
    imageBufferLocation_ = GetImageBufferLocation(grabber);
    return SetParamByIndex(FindParamByName("ImageBufLoc"), imageBufferLocation_);
}

TqStatus CQelCam2000Channel::Deactivate()
{
    CSignalMgr::Deactivate();
    StoreState(TQ_ChannelState_ORPHAN);
    Stop();
    const TqStatus status = ReleaseBoardResources(true);
    StopAcquisitionThread();
    UnregisterSurfaces();
    return status == TQ_TIMEOUT ? TQ_OK : status;
}

TqStatus CQelCam2000Channel::RefreshModelParameters()
{
    Dynamic().RefreshVolatile();
    return TQ_OK;
}

// ---- Codes ----

TqStatus CQelCam2000Channel::RunCode(const CQPXCode* code)
{
    return code && board_ ? code->Execute(*this, *board_) : TQ_INTERNAL_ERROR;
}

TqStatus CQelCam2000Channel::ApplySequences(const CQPXSet* set, CodeFilter filter)
{
    return ApplyCodeSet(*this, set, filter, *board_, [this] { return WaitGrabberEvent(); });
}

TqStatus CQelCam2000Channel::LayOutSequences()
{
    uint32_t address = GetSequenceBase(grabber_);
    return Dynamic().AssignSequenceAddresses(address, GetSequenceBase(grabber_ + 1));
}

TqStatus CQelCam2000Channel::ApplySettings(CodeFilter filter)
{
    // After a failure half-way the next commit sends everything again.
    areSettingsCommitted_ = false;
    for (const CQPXSet* set : {constantSet_, workingSet_, endOfFrameSet_, immediateSet_})
        TQ_TRY(ApplySequences(set, filter));
    areSettingsCommitted_ = true;
    return TQ_OK;
}

TqStatus CQelCam2000Channel::CommitSettings()
{
    return ApplySettings(CodeFilter::All);
}

TqStatus CQelCam2000Channel::CommitSettingsForSet()
{
    return ApplySettings(areSettingsCommitted_ ? CodeFilter::DirtyOnly : CodeFilter::All);
}

TqStatus CQelCam2000Channel::CommitForPreparation()
{
    Dynamic().RefreshVolatile();
    if (!Dynamic().IsSequenceLayoutStale())
        return CommitSettingsForSet();
    TQ_TRY(LayOutSequences());
    return CommitSettings();
}

TqStatus CQelCam2000Channel::CommitParameters()
{
    const bool ownsGrabber = isConnectorClaimed_ && areSettingsCommitted_;
    return ownsGrabber ? ApplySequences(immediateSet_, CodeFilter::DirtyOnly) : TQ_OK;
}

// ---- Starting and stopping ----

TqStatus CQelCam2000Channel::CheckPreparation(bool& canPrepare) const
{
    canPrepare = board_ && grabber_ >= 0 && IsWanted() && acquisitionState_ == AcquisitionState::Idle;
    return isFatal_ ? TQ_FATAL_ERROR : CheckAcquisitionMode();
}

TransferDescription CQelCam2000Channel::DescribeImage() const
{
    TransferDescription description;
    description[TransferDescription::kWidth] = imageSizeX_->Int();
    description[TransferDescription::kHeight] = imageSizeY_->Int();
    description[TransferDescription::kPixelSize] = imagePixelSize_->Int();
    description[TransferDescription::kFlipY] = imageFlipY_->Int();
    return description;
}

AcquisitionControlRequest CQelCam2000Channel::MakeStartRequest() const
{
    AcquisitionControlRequest request{};
    request.grabber = static_cast<uint32_t>(grabber_);
    request.eventList = EventQueue();
    request.startPosition = LastPosition();
    request.fallbackTransfer = SpareTransfer();
    request.channelIndex = instance_;
    request.clusterFlags = ClusterFlags();
    request.timeoutMs = static_cast<uint32_t>(acqTimeoutMs_.Value());
    return request;
}

TqStatus CQelCam2000Channel::Arm()
{
    TQ_TRY(SetParamByIndex(grbCountIndex_, std::max<int64_t>(grabCount_.Value(), -1)));
    BeginActivity();
    return TQ_OK;
}

TqStatus CQelCam2000Channel::Start()
{
    TQ_TRY(ResetSinkSignal(TQ_SIG_ANY));
    return ApplySequences(startSet_);
}

TqStatus CQelCam2000Channel::Stop()
{
    if (IsWanted())
        return TQ_OK;
    if (IsAcquiring()) {
        acquisitionState_ = AcquisitionState::Stopping;
        if (RequestStop() != TQ_OK)
            ReleaseAcquisitionResources();
    }
    if (!WaitForEndOfActivity()) {
        RunCode(panicCode_);
        remainingGrab_.Store(0);
        ReleaseAcquisitionResources();
    }
    return TQ_OK;
}

TqStatus CQelCam2000Channel::CancelAcquisition()
{
    return board_->StopAcquisition(grabber_);
}

void CQelCam2000Channel::EndChannelActivity()
{
    // The application can look at the channel only once the lock is free, and finds both steps done.
    CChannel::EndChannelActivity();
    if (isReleaseRequested_ && State() == TQ_ChannelState_IDLE)
        GiveWay();
}

TqStatus CQelCam2000Channel::RunActiveCode(int32_t value)
{
    if (value != TQ_ForceTrig_TRIG)
        return TQ_INVALID_VALUE;
    if (!IsAcquiring())
        return TQ_OK;
    return triggerCode_ ? RunCode(triggerCode_) : TQ_NOT_SUPPORTED;
}

TqStatus CQelCam2000Channel::SetGrabCount(int32_t count)
{
    return SetParamByIndex(grbCountIndex_, count);
}

TqStatus CQelCam2000Channel::GetGrabCount(CParameter& count)
{
    int32_t modelCount = 0;
    TQ_TRY(GetInt(grbCountIndex_, modelCount));
    return count.Assign(modelCount);
}

// ---- Kernel events ----

void CQelCam2000Channel::NotifyIfAcquiring(uint32_t signal)
{
    if (IsAcquiring())
        NotifySignal(signal);
}

void CQelCam2000Channel::ProcessAcquisition(const KernelEvent& event)
{
    switch (event.signal) {
    case kEventStartOfFrame: NotifyIfAcquiring(TQ_SIG_END_EXPOSURE); break;
    case kEventTrigger: NotifyIfAcquiring(TQ_SIG_START_EXPOSURE); break;
    case kEventRelease: NotifyIfAcquiring(TQ_SIG_RELEASE); break;
    case kEventStartOfSequence: NotifySignal(TQ_SIG_START_ACQUISITION_SEQUENCE); break;
    case kEventEndOfSequence: NotifySignal(TQ_SIG_END_ACQUISITION_SEQUENCE); break;
    case kEventSurfaceFilled: CompleteFrame(event.value); break;
    case kEventOverrun: overrunCount_.Store(overrunCount_.Value() + 1); break;
    case kEventTriggerViolation: frameTriggerViolation_->Store(frameTriggerViolation_->Value() + 1); break;
    case kEventConnector: OnConnectorEvent(event); break;
    case kEventFailure: OnFailureEvent(); break;
    case kEventPanic: HandlePanicEvent(); break;
    case kEventLastFrame:
        isLastFrame_ = true;
        if (IsAcquiring())
            acquisitionState_ = AcquisitionState::Ending;
        break;
    case kEventEndOfFrame:
        if (isConnectorClaimed_)
            ApplySequences(endOfFrameSet_, CodeFilter::DirtyOnly);
        break;
    case kEventEndOfActivity:
        remainingGrab_.Store(0);
        ReleaseAcquisitionResources();
        break;
    default: break;
    }
}

TqStatus CQelCam2000Channel::RunAcqFail()
{
    if (acquisitionState_ == AcquisitionState::Idle)
        return TQ_OK;
    DeferSignal(TQ_SIG_ACQUISITION_FAILURE);
    remainingGrab_.Store(0);
    if (IsWanted())
        StoreState(TQ_ChannelState_IDLE);
    acquisitionState_ = AcquisitionState::Stopping;
    return RunCode(failureCode_);
}

void CQelCam2000Channel::OnFailureEvent()
{
    if (RunAcqFail() == TQ_OK)
        return;
    // Nothing can bring the board back to a known state.
    isFatal_ |= !failureCode_;
    ReleaseAcquisitionResources();
}

TqStatus CQelCam2000Channel::HandlePanicEvent()
{
    if (acquisitionState_ == AcquisitionState::Idle)
        return TQ_OK;
    const TqStatus status = panicCode_ ? RunCode(panicCode_) : TQ_OK;
    DeferSignal(TQ_SIG_ACQUISITION_FAILURE);
    remainingGrab_.Store(0);
    ReleaseAcquisitionResources();
    DrainEvents();
    return status;
}

} // namespace Driver
