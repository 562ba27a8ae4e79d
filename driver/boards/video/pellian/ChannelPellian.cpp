#include "boards/video/pellian/ChannelPellian.h"

namespace Driver {

using namespace Protocol::Filter;

namespace {

/// GrabField, as the core's grab mode.
uint32_t GrabModeOf(int32_t grabField)
{
    switch (grabField) {
    case 1: return static_cast<uint32_t>(GrabMode::Field);
    case 2: return static_cast<uint32_t>(GrabMode::FirstField);
    case 3: return static_cast<uint32_t>(GrabMode::SecondField);
    case 5: return static_cast<uint32_t>(GrabMode::FrameFromFirstField);
    case 6: return static_cast<uint32_t>(GrabMode::FrameFromSecondField);
    default: return static_cast<uint32_t>(GrabMode::Frame);
    }
}

} // namespace

TqStatus CChannelPellian::BindModel()
{
    TQ_TRY(CChannelVsh::BindModel());
    TQ_TRY(Require("HSamplePeriod", horizontalDivisors_));
    TQ_TRY(Require("VSamplePeriod", verticalDivisors_));
    TQ_TRY(Require("ComponentSwap", componentSwap_));
    if (!sequenceLength_)
        return TQ_INTERNAL_ERROR;
    stopCode_ = FindModelObject<CQPXCode>("STOPACQ");
    return TQ_OK;
}

// ---- Preparing and starting ----

TqStatus CChannelPellian::Prepare(bool& isArmed)
{
    isArmed = false;
    if (!Board())
        return TQ_INVALID_HANDLE;
    TQ_TRY(CheckAcquisitionMode());
    if (!IsWanted() || acquisitionState_ != AcquisitionState::Idle)
        return TQ_OK;

    TQ_TRY(CreateSurfaces());
    TQ_TRY(ComputeSurfaceLayout());
    TransferDescription description;
    TQ_TRY(FillTransferDescription(description));
    TQ_TRY(PrepareCluster(description));
    TQ_TRY(ApplySetupSets());
    if (State() != TQ_ChannelState_ACTIVE)
        return TQ_OK;
    TQ_TRY(SendTriggers());
    BeginActivity();
    isArmed = true;
    return TQ_OK;
}

TqStatus CChannelPellian::FillTransferDescription(TransferDescription& description)
{
    description[TransferDescription::kWidth] = imageSizeX_->Int();
    description[TransferDescription::kPixelSize] = imagePixelSize_->Int();
    description[VshWords::kOne] = 1;
    description[TransferDescription::kFlipY] = imageFlipY_->Int();
    description[VshWords::kGrabMode] = GrabModeOf(grabField_->Int());
    for (uint32_t plane = 0; plane < Protocol::Filter::kMaxPlanes; ++plane) {
        int32_t horizontal = 0;
        int32_t vertical = 0;
        TQ_TRY(horizontalDivisors_->GetInt(horizontal, plane));
        TQ_TRY(verticalDivisors_->GetInt(vertical, plane));
        description[VshWords::kHorizontalDivisor + int(plane)] = static_cast<uint32_t>(horizontal);
        description[VshWords::kVerticalDivisor + int(plane)] = static_cast<uint32_t>(vertical);
    }
    description[VshWords::kSwapChroma] = componentSwap_->Int();
    description[TransferDescription::kHeight] = imageSizeY_->Int();
    return TQ_OK;
}

TqStatus CChannelPellian::Stop()
{
    CBoardVsh* board = Board();
    bool isSent = false;
    TqStatus status = TQ_OK;
    const bool isStopWanted = State() == TQ_ChannelState_IDLE || State() == TQ_ChannelState_FREE;
    if (board && acquisitionState_ == AcquisitionState::Running && isStopWanted) {
        acquisitionState_ = AcquisitionState::Stopping;
        status = board->StopSequence(Header(), MakeScheduleSource());
        isSent = true;
    }
    // The core did not take the stop, so no end of activity will come from it.
    if (isSent && status != TQ_OK) {
        ReleaseAcquisitionResources();
        return TQ_OK;
    }
    if (!isSent && acquisitionState_ == AcquisitionState::Idle)
        return TQ_OK;
    if (WaitForEndOfActivity())
        return TQ_OK;
    // The end of the last job never came, as when the board's interrupts were lost: a second stop makes
    // the core end the run at once, and the end of activity follows. Without it, the channel ends itself.
    if (board && CancelAcquisition() == TQ_OK && WaitForEndOfActivity(EndWait::Again))
        return TQ_OK;
    if (acquisitionState_ != AcquisitionState::Idle)
        EndChannelActivity();
    return TQ_OK;
}

TqStatus CChannelPellian::RunActiveCode(int32_t value)
{
    if (value != 1)
        return TQ_INVALID_VALUE;
    CBoardVsh* board = Board();
    if (!board)
        return TQ_INTERNAL_ERROR;
    return acquisitionState_ == AcquisitionState::Running ? board->UpdateChannel(Header()) : TQ_OK;
}

// ---- Code sets ----

TqStatus CChannelPellian::ApplyCodeSet(CodeFilter filter, const CQPXSet* set)
{
    return Driver::ApplyCodeSet(*this, set, filter, *board_);
}

TqStatus CChannelPellian::ApplySetupSets()
{
    TQ_TRY(ApplyCodeSet(CodeFilter::All, constantSet_));
    TQ_TRY(ApplyCodeSet(CodeFilter::All, sequenceStartSet_));
    areSetsApplied_ = true;
    return TQ_OK;
}

TqStatus CChannelPellian::ReapplyDirtySets()
{
    if (!areSetsApplied_ || !board_)
        return TQ_OK;
    TQ_TRY(ApplyCodeSet(CodeFilter::DirtyOnly, sequenceStartSet_));
    return ApplyCodeSet(CodeFilter::DirtyOnly, immediateSet_);
}

// ---- Kernel events ----

void CChannelPellian::ProcessAcquisition(const KernelEvent& event)
{
    // What comes after the end of an activity belongs to none.
    if (acquisitionState_ == AcquisitionState::Idle && event.signal != kEventOverrun)
        return;
    switch (event.signal) {
    case kEventSurfaceFilled: OnSurfaceFilled(event.value); break;
    case kEventLastFrame:
        acquisitionState_ = AcquisitionState::Ending;
        isLastFrame_ = true;
        break;
    case kEventOverrun: overrunCount_.Store(overrunCount_.Value() + 1); break;
    case kEventEndOfFrame:
        ApplyCodeSet(CodeFilter::DirtyOnly, endOfFrameSet_);
        ApplyCodeSet(CodeFilter::DirtyOnly, sequenceStartSet_);
        break;
    case kEventFailure: OnFailure(); break;
    case kEventEndOfActivity:
        remainingGrab_.Store(0);
        ReleaseAcquisitionResources();
        break;
    case kEventEndOfSequence:
        NotifySignal(TQ_SIG_END_ACQUISITION_SEQUENCE);
        ResetFrameRate();
        break;
    case kEventStartOfSequence:
        NotifySignal(TQ_SIG_START_ACQUISITION_SEQUENCE);
        ResetSequenceCounters();
        break;
    default: break;
    }
}

void CChannelPellian::OnSurfaceFilled(uint32_t position)
{
    if (acquisitionState_ == AcquisitionState::Ending) {
        remainingGrab_.Store(0);
        if (remainingFrames_)
            remainingFrames_->Store(0);
    }
    CompleteFrame(position);
}

/// No surface is handed out after a failure, so what is still queued goes.
void CChannelPellian::OnFailure()
{
    if (stopCode_)
        stopCode_->Execute(*this, *board_);
    NotifySignal(TQ_SIG_ACQUISITION_FAILURE, 1);
    ReleaseAcquisitionResources();
    DrainEvents();
}

} // namespace Driver
