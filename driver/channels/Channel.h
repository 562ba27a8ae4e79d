#pragma once

#include "channels/ClusterMgr.h"
#include "channels/EventThread.h"
#include "channels/FrameRateMeter.h"

namespace Driver {

/// The events that the cores post to a channel's queue.
using enum Protocol::KernelSignal;

/// The state machine behind ChannelState, the acquisition thread, the frame counters and the camera file.
class CChannel : public CClusterMgr {
public:
    /// Binds the image parameters, and those of ForceTrig, FrameRate_Hz, PerSecond_Fr, ParamsConsistency,
    /// Elapsed_Fr, Remaining_Fr and SeqLength_Ph that the model has.
    TqStatus BindParameters() override;

protected:
    explicit CChannel(const ChannelSetup& setup);

    /// The setter and the getter of ChannelState.
    virtual TqStatus SetChannelState(CParameter& value, uint32_t element);
    virtual TqStatus GetChannelState(CParameter& /*value*/, uint32_t /*element*/) { return TQ_OK; }

    /// Runs for READY and ACTIVE. For ACTIVE it calls BeginActivity last and sets `isArmed`.
    virtual TqStatus Prepare(bool& isArmed) = 0;
    /// Follows a Prepare that armed the channel.
    virtual TqStatus Start() = 0;
    /// Runs for IDLE, FREE and ORPHAN: asks a running acquisition to end, and waits for that.
    virtual TqStatus Stop() = 0;
    /// Runs for FREE and ORPHAN, after Stop.
    virtual TqStatus ReleaseBoardResources(bool /*mayWait*/) { return TQ_OK; }
    virtual bool SetOrphan() { return true; }
    virtual bool CanStop() const { return acquisitionState_ == AcquisitionState::Idle; }

    /// Runs when ForceTrig is set.
    virtual TqStatus RunActiveCode(int32_t value) = 0;
    /// The setter and the getter of GrabCount.
    virtual TqStatus SetGrabCount(int32_t count) = 0;
    virtual TqStatus GetGrabCount(CParameter& count) = 0;

    /// Handles one kernel event, on the acquisition thread.
    virtual void ProcessAcquisition(const KernelEvent& event) = 0;

    /// Creates the kernel event queue and starts the thread that reads it.
    TqStatus StartAcquisitionThread();
    /// Steps out of the channel's lock while it waits for the thread; deletes the queue.
    void StopAcquisitionThread();
    uint32_t EventQueue() const { return acquisitionThread_.Queue(); }
    /// Only from ProcessAcquisition.
    void DrainEvents() { acquisitionThread_.Drain(); }

    int32_t State() const { return state_.Int(); }
    /// Changes what ChannelState reads, and nothing else.
    void StoreState(int32_t state) { state_.Store(state); }
    /// True for READY and ACTIVE.
    bool IsWanted() const { return State() == TQ_ChannelState_READY || State() == TQ_ChannelState_ACTIVE; }
    /// TQ_PARAMETER_INCONSISTENCY when AcquisitionMode and RequiredAcquisitionMode both exist and differ.
    TqStatus CheckAcquisitionMode() const;

    /// Enters the acquisition state Running, with ElapsedGrab 0, RemainingGrab = GrabCount and the
    /// sequence counters reset.
    void BeginActivity();
    /// Enters the state Idle, makes an ACTIVE channel IDLE, ends waits and raises signal 12.
    void EndChannelActivity() override;
    enum class EndWait { Once, Again };
    /// Steps out of the channel's lock until the current activity has ended, for at most WaitTimeoutMs.
    /// After a time-out, later waits for the same activity fail at once, unless asked to wait `Again`
    /// because something was done to end it.
    bool WaitForEndOfActivity(EndWait wait = EndWait::Once);
    /// AcqTimeout_ms, or ten seconds when that is unlimited.
    uint32_t WaitTimeoutMs() const;

    /// Sets Elapsed_Fr to 0 and Remaining_Fr to `sequenceLength_`, or to 0 when that is endless.
    void ResetSequenceCounters();
    /// Counts a frame, and raises signal 2 for the surface at `position` or signal 8 when there is none.
    void CompleteFrame(uint32_t position);
    void ResetFrameRate() { frameRate_.Restart(); }

    CEnumParameter state_{TQ_ChannelState, TQ_ChannelState_IDLE};
    CIntegerParameter acqTimeoutMs_;
    CIntegerParameter grabCount_{1};
    CIntegerParameter remainingGrab_, elapsedGrab_, overrunCount_;

    // Null when the model lacks them.
    CIntegerParameter* elapsedFrames_ = nullptr;
    CIntegerParameter* remainingFrames_ = nullptr;
    CIntegerParameter* sequenceLength_ = nullptr; ///< SeqLength_Ph, unless the family binds another

private:
    void AddStateParameters();
    void AddCounterParameters();

    TqStatus MakeActive();
    TqStatus PrepareAndStart();
    TqStatus StopAndRelease();
    TqStatus FallBackToIdle(TqStatus status);
    void UpdateFrameRate();

    TqStatus OnStateSet(CParameter& value, uint32_t element);
    TqStatus OnCamFileSet(CParameter& value, uint32_t);
    TqStatus OnTimeoutSet(CParameter& value, uint32_t);

    CStringParameter camFile_;
    CIntegerParameter usage_, revision_, grabDurationUs_;
    FrameRateMeter frameRate_;

    /// Tells a set of ChannelState that another came in while it was waiting.
    uint64_t stateSetCount_ = 0;

    // The end of an activity is counted, not flagged: the next one may begin before a waiter wakes.
    std::mutex endMutex_;
    std::condition_variable ended_;
    uint64_t endedCount_ = 0;
    bool hasWaitTimedOut_ = false;

    EventThread acquisitionThread_;
};

/// The channel model of that name, from the model cache. When there is none, logs which and why with
/// `status`, the answer that the caller then gives.
ModelPtr LoadChannelModel(std::string_view name, TqStatus status);

} // namespace Driver
