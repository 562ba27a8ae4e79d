#pragma once

#include "ChannelCodes.h"
#include "SurfaceRing.h"
#include "framework/NotificationTimer.h"

namespace Bt878 {

class CScheduler;
class Processor;

/// What became of a channel's request for a frame when it reached the head of the job ring.
enum class JobOutcome {
    Queued,    ///< it is with the grabber
    Postponed, ///< it stays at the head until the channel's previous job has ended
    Dropped,
};

/// The kernel's side of one acquisition channel: its transfers, its chip settings and the state machine
/// that turns triggers into jobs, and jobs into events.
///
/// The processor's DPC lock guards that state machine. The operations for requests take it themselves;
/// they need process context and the filter's channel semaphore.
class CChannel {
public:
    CChannel(CScheduler& scheduler, uint32_t owner, uint32_t index);
    /// The channel must have left the scheduler.
    ~CChannel();

    uint32_t Owner() const { return owner_; }
    /// Every request to the channel starts with these words.
    const CardHeader& Header() const { return header_; }
    ChannelCodes& Codes() { return codes_; }
    SurfaceRing& Surfaces() { return surfaces_; }

    // ---- Requests; without a processor the schedule operations answer -1 ----

    /// A change of grabber aborts the schedule; a change of card also deletes the transfers.
    void Bind(const CardHeader& header, Processor* processor);

    /// Takes over the programs at `programIndex` of `function`, also when it fails. Answers the transfer's
    /// index or -1.
    int32_t AddTransfer(CSurfaceInfo& surface, CVideoFunction& function, uint32_t programIndex);
    /// Deletes the transfer and its programs. A job that uses it ends at once, without a surface.
    bool RemoveTransfer(uint32_t index);

    /// Arms the channel; -1 when it is armed already. `transfers` holds an index for each position.
    int32_t Setup(const ScheduleRequest& schedule, COwnedArray<uint32_t>& transfers);
    /// Lets the jobs that were asked for end, and then disarms the channel. A second stop of the same
    /// sequence ends it at once.
    int32_t Stop();
    int32_t SetFrameCount(uint32_t frameCount);
    int32_t SetTriggers(const ScheduleRequest& schedule);
    /// Stops, waits at most ten seconds for the end, and then aborts.
    void StopAndWait();
    /// Ends the jobs and the schedule at once.
    void Abort();

    /// Looks at the trigger lines. Also from the scheduler's timer.
    void Poll();

    // ---- For the processor, with its lock held ----

    JobOutcome TryQueueJob();
    void OnAcquisitionStarted();
    void OnAcquisitionEnded(uint32_t status);

private:
    struct Trigger {
        TriggerMode mode = TriggerMode::Immediate;
        TriggerLine line{};
        uint32_t lastValue = 0;
    };

    /// Runs `operation` under the DPC lock, then lets the processor start what that asked for. Passes on the
    /// result; -1 without a processor.
    template <typename Operation>
    int32_t Locked(Operation operation);

    void DeleteTransfer(_TRANSFER_INFO* transfer);
    void DeleteAllTransfers();

    // All below need the DPC lock, but for the two timer routines, which take it.
    void RequestStop();
    void EndAtOnce();
    void StartSequence();
    void FinishSequence();
    void EndSequence();
    void Disarm();
    void AbandonJobs();
    void Abandon(SurfaceRing::Claim& claim, bool withdrawn = false);

    void TriggerArrived();
    void TriggerConsumed();
    void RequestFrame();
    void OnNoSurface();
    void OnJobFailed(const SurfaceRing::Claim& claim, uint32_t status);

    void WatchLine(Trigger& trigger);
    bool Fires(Trigger& trigger);
    void StartPhaseTrigger();
    void OnTimerTick();
    void OnWaitTimeout();
    void Post(Protocol::KernelSignal event, uint32_t value = 0);

    CScheduler& scheduler_;
    const uint32_t owner_;
    CardHeader header_;
    Processor* processor_ = nullptr; ///< changed only with the scheduler's channel lock held
    ChannelCodes codes_;
    SurfaceRing surfaces_;

    uint32_t eventList_ = kUnused;
    bool armed_ = false;      ///< a schedule is set up and not finished
    bool acquiring_ = false;  ///< a sequence is running
    bool isStopping_ = false; ///< the running sequence was asked to stop
    CNotificationEvent disarmed_;
    uint32_t sequencesRemaining_ = 0;
    uint32_t framesPerSequence_ = 0;
    uint32_t framesRemaining_ = 0; ///< kEndless, or the frames that have not ended yet
    uint32_t pendingTriggers_ = 0; ///< while there are any, one request is in the job ring
    uint32_t accumulatedErrors_ = 0;

    bool jobStarted_ = false;
    bool waitingOutFrame_ = false; ///< the started job has no surface, and the wait timer will end it
    SurfaceRing::Claim chosen_;
    SurfaceRing::Claim inProgress_;

    Trigger sequenceTrigger_;
    Trigger phaseTrigger_;
    Trigger endTrigger_;
    bool pollingRegistered_ = false;
    uint32_t timerPeriodUs_;
    uint64_t timerReferenceUs_ = 0;

    // Last, so that they are the first to go: each waits for its routine.
    CNotificationTimer<CChannel> phaseTimer_{this, &CChannel::OnTimerTick};
    CNotificationTimer<CChannel> waitTimer_{this, &CChannel::OnWaitTimeout};
};

} // namespace Bt878
