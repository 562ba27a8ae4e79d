#include "CChannel.h"

#include "CScheduler.h"

namespace Bt878 {
namespace {

constexpr uint32_t kMicrosecondsPerMs = 1000;
/// The OS timers count whole milliseconds.
constexpr uint32_t kMinTimerPeriodUs = kMicrosecondsPerMs;
constexpr uint32_t kMaxPendingTriggers = 10;
constexpr uint32_t kJobErrors = kJobNoSignal | kJobTooManyRestarts | kJobFieldLost | kJobSyncError;

bool IsLineMode(TriggerMode mode)
{
    return mode == TriggerMode::Line || mode == TriggerMode::Combined;
}

} // namespace

CChannel::CChannel(CScheduler& scheduler, uint32_t owner, uint32_t index)
    : scheduler_(scheduler),
      owner_(owner),
      header_{index, kUnused, kUnused, kUnused},
      surfaces_(scheduler.Surfaces().Lock()),
      timerPeriodUs_(kMinTimerPeriodUs)
{
    disarmed_.Set();
}

CChannel::~CChannel()
{
    Abort();
    DeleteAllTransfers();
    if (pollingRegistered_) {
        scheduler_.TimerUse(false);
    }
}

template <typename Operation>
int32_t CChannel::Locked(Operation operation)
{
    if (processor_ == nullptr) {
        return kRefused;
    }
    const CSpinLockGuard lock(processor_->DpcLock());
    const int32_t result = operation();
    processor_->TryStartNext();
    return result;
}

void CChannel::Post(Protocol::KernelSignal event, uint32_t value)
{
    scheduler_.PostEvent(eventList_, {event, value, 0});
}

// ---- Binding and transfers ----

void CChannel::Bind(const CardHeader& header, Processor* processor)
{
    if (processor != processor_) {
        Abort();
        codes_.ForgetFirstCode();
        const CSpinLockGuard lock(scheduler_.ChannelLock());
        processor_ = processor;
    }
    if (header.card != header_.card) {
        DeleteAllTransfers();
    }
    const auto store = [&] {
        header_ = header;
        return 0;
    };
    if (Locked(store) != 0) {
        store();
    }
}

int32_t CChannel::AddTransfer(CSurfaceInfo& surface, CVideoFunction& function, uint32_t programIndex)
{
    COwned<_TRANSFER_INFO> transfer(
        new (NonPagedPool) _TRANSFER_INFO{&surface, &function, programIndex, function.Program(programIndex)});
    const int32_t index = transfer ? surfaces_.AddTransfer(*transfer) : kRefused;
    if (index < 0) {
        function.RemoveTransfer(programIndex);
    } else {
        transfer.Detach();
    }
    return index;
}

bool CChannel::RemoveTransfer(uint32_t index)
{
    _TRANSFER_INFO* transfer = surfaces_.RemoveTransfer(index);
    if (transfer != nullptr) {
        DeleteTransfer(transfer);
    }
    return transfer != nullptr;
}

void CChannel::DeleteAllTransfers()
{
    while (_TRANSFER_INFO* transfer = surfaces_.RemoveAnyTransfer()) {
        DeleteTransfer(transfer);
    }
}

void CChannel::DeleteTransfer(_TRANSFER_INFO* transfer)
{
    Locked([&] {
        if (chosen_.transfer == transfer) {
            Abandon(chosen_);
        }
        if (inProgress_.transfer == transfer) {
            Abandon(inProgress_);
        }
        return 0;
    });
    transfer->function->RemoveTransfer(transfer->programIndex);
    delete transfer;
}

// ---- The schedule operations ----

int32_t CChannel::Setup(const ScheduleRequest& schedule, COwnedArray<uint32_t>& transfers)
{
    return Locked([&] {
        if (armed_) {
            return kRefused;
        }
        surfaces_.Setup(schedule, transfers);
        eventList_ = schedule.eventList;
        sequencesRemaining_ = schedule.sequenceCount;
        framesPerSequence_ = schedule.frameCount;
        armed_ = true;
        disarmed_.Clear();
        if (sequenceTrigger_.mode == TriggerMode::Immediate) {
            StartSequence();
        }
        return 0;
    });
}

int32_t CChannel::Stop()
{
    return Locked([this] {
        RequestStop();
        return 0;
    });
}

int32_t CChannel::SetFrameCount(uint32_t frameCount)
{
    if (frameCount == 0) {
        return Stop();
    }
    return Locked([&] {
        framesPerSequence_ = framesRemaining_ = frameCount;
        return 0;
    });
}

int32_t CChannel::SetTriggers(const ScheduleRequest& schedule)
{
    return Locked([&] {
        sequenceTrigger_ = {schedule.sequenceTrigger, schedule.startLine};
        phaseTrigger_ = {schedule.phaseTrigger, schedule.startLine};
        endTrigger_ = {schedule.endTrigger, schedule.endLine};
        timerPeriodUs_ = Max(schedule.timerPeriodUs, kMinTimerPeriodUs);

        if (IsLineMode(sequenceTrigger_.mode)) {
            WatchLine(sequenceTrigger_);
        }
        if (IsLineMode(phaseTrigger_.mode)) {
            WatchLine(phaseTrigger_);
        }
        if (endTrigger_.mode == TriggerMode::Line) {
            WatchLine(endTrigger_);
        }
        phaseTimer_.Cancel();
        if (acquiring_) {
            StartPhaseTrigger();
        }
        return 0;
    });
}

void CChannel::StopAndWait()
{
    Stop();
    if (!disarmed_.WaitFor(kLongTimeoutMs)) {
        Abort();
    }
}

void CChannel::Abort()
{
    Locked([this] {
        EndAtOnce();
        return 0;
    });
}

// ---- Sequences ----

void CChannel::RequestStop()
{
    if (acquiring_ && !isStopping_) {
        isStopping_ = true;
        sequencesRemaining_ = 1;
        FinishSequence();
    } else {
        // A second stop does not wait any longer for a job whose end the grabber never reported.
        EndAtOnce();
    }
}

void CChannel::EndAtOnce()
{
    if (acquiring_) {
        sequencesRemaining_ = 1;
        EndSequence();
    } else if (armed_) {
        Disarm();
    }
}

void CChannel::StartSequence()
{
    framesRemaining_ = framesPerSequence_;
    pendingTriggers_ = 0;
    accumulatedErrors_ = 0;
    isStopping_ = false;
    acquiring_ = true;
    Post(Protocol::kEventStartOfSequence);
    StartPhaseTrigger();
}

void CChannel::FinishSequence()
{
    framesRemaining_ = (jobStarted_ ? 1 : 0) + (pendingTriggers_ != 0 ? 1 : 0);
    if (framesRemaining_ == 0) {
        EndSequence();
    }
}

void CChannel::EndSequence()
{
    acquiring_ = false;
    phaseTimer_.Cancel();
    AbandonJobs();
    Post(Protocol::kEventEndOfSequence);
    if (sequencesRemaining_ != kEndless && --sequencesRemaining_ == 0) {
        Disarm();
    }
}

void CChannel::Disarm()
{
    armed_ = false;
    Post(Protocol::kEventEndOfActivity);
    disarmed_.Set();
}

void CChannel::AbandonJobs()
{
    processor_->Forget(*this);
    Abandon(chosen_, true); // first, or the grabber would take it up when the running job ends
    Abandon(inProgress_);
    jobStarted_ = false;
    waitingOutFrame_ = false;
    waitTimer_.Cancel();
}

void CChannel::Abandon(SurfaceRing::Claim& claim, bool withdrawn)
{
    if (claim.transfer != nullptr) {
        processor_->Grabber().CancelProgram(*claim.transfer->program, withdrawn);
        surfaces_.Unclaim(claim);
    }
    claim = {};
}

// ---- From triggers to jobs ----

void CChannel::TriggerArrived()
{
    if (acquiring_ && pendingTriggers_ < kMaxPendingTriggers && ++pendingTriggers_ == 1) {
        RequestFrame();
    }
}

void CChannel::TriggerConsumed()
{
    if (pendingTriggers_ != 0 && --pendingTriggers_ != 0) {
        RequestFrame();
    }
}

void CChannel::RequestFrame()
{
    const bool withinBudget = framesRemaining_ > (jobStarted_ ? 1u : 0u);
    if (!withinBudget || !processor_->Enqueue(*this)) {
        pendingTriggers_ = 0;
    }
}

JobOutcome CChannel::TryQueueJob()
{
    if (waitingOutFrame_) {
        return JobOutcome::Postponed;
    }
    CGrabber& grabber = processor_->Grabber();
    const bool configured = codes_.ApplyTo(grabber);
    if (configured) {
        chosen_ = surfaces_.PickSurface();
    }
    if (chosen_.transfer != nullptr) {
        grabber.SetPendingSource(header_.source);
        grabber.QueueProgram(*chosen_.transfer->program);
        return JobOutcome::Queued;
    }
    if (jobStarted_) {
        return JobOutcome::Postponed;
    }

    if (configured) {
        OnNoSurface();
    } else {
        Post(Protocol::kEventFailure);
        EndSequence();
    }
    return JobOutcome::Dropped;
}

void CChannel::OnNoSurface()
{
    // The frame is lost, but it takes its time and counts, so that the sequence keeps its rhythm.
    jobStarted_ = true;
    waitingOutFrame_ = true;
    Post(Protocol::kEventEndOfFrame);
    waitTimer_.SetOnce(timerPeriodUs_ / kMicrosecondsPerMs);
    TriggerConsumed();
}

void CChannel::OnWaitTimeout()
{
    const CSpinLockGuard keepProcessor(scheduler_.ChannelLock());
    Locked([this] {
        if (waitingOutFrame_) {
            waitingOutFrame_ = false;
            OnAcquisitionEnded(0);
            if (phaseTrigger_.mode == TriggerMode::Immediate) {
                TriggerArrived();
            }
        }
        return 0;
    });
}

void CChannel::OnAcquisitionStarted()
{
    jobStarted_ = true;
    inProgress_ = Exchange(chosen_, {});
    Post(Protocol::kEventEndOfFrame);
    TriggerConsumed();
    if (phaseTrigger_.mode == TriggerMode::Immediate) {
        TriggerArrived();
    }
}

void CChannel::OnAcquisitionEnded(uint32_t status)
{
    const SurfaceRing::Claim claim = Exchange(inProgress_, {});
    jobStarted_ = false;
    if (((status | accumulatedErrors_) & kJobErrors) != 0) {
        OnJobFailed(claim, status);
        return;
    }

    if ((status & kJobFifoError) != 0 && surfaces_.DropsFifoErrors()) {
        surfaces_.DiscardFrame(claim);
    } else {
        surfaces_.CompleteSurface(claim, status);
        Post(Protocol::kEventSurfaceFilled, static_cast<uint32_t>(claim.position));
    }
    if (framesRemaining_ != kEndless && --framesRemaining_ == 0) {
        EndSequence();
    }
}

void CChannel::OnJobFailed(const SurfaceRing::Claim& claim, uint32_t status)
{
    // A frame that was asked for may be with the grabber already; the error is reported when that ends.
    if (pendingTriggers_ != 0) {
        accumulatedErrors_ |= status;
        surfaces_.DiscardFrame(claim);
        framesRemaining_ = 1;
        return;
    }
    surfaces_.CompleteSurface(claim, status & kJobStartedOnFirstField);
    Post(Protocol::kEventFailure);
    EndSequence();
}

// ---- Trigger sources ----

void CChannel::WatchLine(Trigger& trigger)
{
    const uint32_t address = trigger.line.address;
    processor_->Card().ReadGrabberRegister(GrabberOfLine(address), RegisterOfLine(address),
                                           trigger.lastValue);
    if (!pollingRegistered_) {
        pollingRegistered_ = true;
        scheduler_.TimerUse(true);
    }
}

bool CChannel::Fires(Trigger& trigger)
{
    return processor_->Card().TestIoLine(trigger.line, trigger.lastValue);
}

void CChannel::Poll()
{
    Locked([this] {
        if (!armed_) {
            return 0;
        }
        if (IsLineMode(sequenceTrigger_.mode) && !acquiring_ && Fires(sequenceTrigger_)) {
            StartSequence();
        }
        if (IsLineMode(phaseTrigger_.mode) && Fires(phaseTrigger_)) {
            TriggerArrived();
        }
        if (endTrigger_.mode == TriggerMode::Line && acquiring_ && Fires(endTrigger_)) {
            FinishSequence();
        }
        return 0;
    });
}

void CChannel::StartPhaseTrigger()
{
    if (phaseTrigger_.mode == TriggerMode::Immediate) {
        TriggerArrived();
    } else if (phaseTrigger_.mode == TriggerMode::Timer) {
        timerReferenceUs_ = OsGetSystemTime_us();
        phaseTimer_.SetOnce(timerPeriodUs_ / kMicrosecondsPerMs);
    }
}

void CChannel::OnTimerTick()
{
    const CSpinLockGuard keepProcessor(scheduler_.ChannelLock());
    Locked([this] {
        if (!acquiring_ || phaseTrigger_.mode != TriggerMode::Timer) {
            return 0;
        }
        // Counted against the clock, since the timer runs late and in whole milliseconds.
        const uint64_t periods = (OsGetSystemTime_us() - timerReferenceUs_) / timerPeriodUs_;
        timerReferenceUs_ += periods * timerPeriodUs_;
        for (uint64_t i = 0; i < Min<uint64_t>(periods, kMaxPendingTriggers); ++i) {
            TriggerArrived();
        }
        phaseTimer_.SetOnce(timerPeriodUs_ / kMicrosecondsPerMs);
        return 0;
    });
}

} // namespace Bt878
