#pragma once

#include "CConfig.h"
#include "CGenericRiscBuilder.h"
#include "CpuTickTimer.h"

namespace Bt878 {

class C878Video;

enum class JobEvent : uint32_t { None, Started, Ended };

// The status with which a job ends.
constexpr uint32_t kJobStartedOnFirstField = 0x1;
constexpr uint32_t kJobNoSignal = 0x2;
constexpr uint32_t kJobStartForced = 0x4; ///< no suitable field came in time
constexpr uint32_t kJobTooManyRestarts = 0x8;
constexpr uint32_t kJobRestarted = 0x10;
constexpr uint32_t kJobFifoError = 0x40;
constexpr uint32_t kJobFieldLost = 0x80;
constexpr uint32_t kJobSyncError = 0x100;

/// Hears of every queued job twice, in order: when the grabber takes it up, and when it ends.
class JobListener {
public:
    /// Called with the chip's interrupt routine excluded, or from it.
    virtual void PostEvent(JobEvent event, uint32_t status) = 0;

protected:
    ~JobListener() = default;
};

/// Runs the acquisitions of one chip: selects the source, waits for a suitable field, starts the DMA
/// programs and watches them to their end. One job runs and at most one more waits.
///
/// All of its state belongs to the chip's interrupt routine. The public operations exclude that routine
/// themselves and may be called from deferred routines; all but Attach need an attached grabber.
class CGrabber {
public:
    CGrabber(const CGrabber&) = delete;
    CGrabber& operator=(const CGrabber&) = delete;
    virtual ~CGrabber() = default;

    /// Sets the board's wiring up and takes the chip's video interrupts. Process context.
    void Attach(C878Video& video);
    /// Stops everything and lets go of the chip; also for a grabber that is not attached.
    void Detach();

    /// Null for none.
    void SetNotify(JobListener* listener);
    void EnableOwnedInterrupts();
    void ResetReadCache();

    // These describe the next job, and take effect when it is taken up.

    /// Takes pairs of register offset and value. Answers -1 at the first offset that is no register.
    int32_t WriteCode(const uint32_t* words, uint32_t wordCount);
    /// Null restores the defaults; so does a code that is refused (-1).
    int32_t SetTimingCode(const TimingCode* code);
    void SetPendingSource(uint32_t source);
    /// `program` must live until its job has ended or CancelProgram has returned.
    void QueueProgram(CGenericRiscBuilder& program);

    /// Ends a running or waiting job of `program` early. The listener still hears of its start and end.
    /// A waiting job that is `withdrawn` by a stop, rather than losing its transfer, ends without a message.
    void CancelProgram(const CGenericRiscBuilder& program, bool withdrawn = false);

    /// From the interrupt routine.
    void HandleInterrupt(uint32_t pending);

protected:
    static constexpr int32_t kNoSource = -1;
    /// The fields that the decoder needs to lock to a signal that it knows nothing of.
    static constexpr int32_t kFieldsToLock = 11;
    static constexpr TimingCode kDefaultTiming{0, 5, 20, 20002};

    /// `ownedInterrupts` are those that the board's wiring needs whether or not a job runs.
    explicit CGrabber(uint32_t ownedInterrupts = 0) : ownedInterrupts_(ownedInterrupts) {}

    /// The board's part of Attach; may block.
    virtual void SetUpBoard() {}

    // Called with the interrupt routine excluded.
    virtual void LoadTimingCode(uint32_t source);
    virtual void SelectSource(int32_t source) = 0;
    virtual void OnVsync() {}
    /// The chip no longer interrupts at every field.
    virtual void OnVsyncStopped() {}
    virtual void OnGpioInterrupt() {}
    virtual void OnStartTransfer() {}
    /// Whether the field that begins now is the first of its frame.
    virtual bool GetFieldParity() = 0;
    virtual bool IsStartAllowed(bool firstField);

    bool IsSelectedField(bool firstField) const;
    bool IsVideoPresent() const;
    bool ChipSeesFirstField() const;
    C878Video& Video() const { return *video_; }
    CMemoryResource& Window() const;

    int32_t source_ = kNoSource;
    int32_t vsyncCount_ = 0; ///< while a job was under way, since the source was selected
    int32_t gpioPulses_ = 0;
    int32_t startThreshold_ = kFieldsToLock; ///< the fields, or pulses, to count before a start
    TimingCode timing_ = kDefaultTiming;

private:
    enum class State { Idle, Armed, Transferring };
    enum class DmaState { Stopped, Running, FieldEnded };

    void SwitchProgram();
    void ApplyPendingSource();
    void DoStartAcquisition();
    void HandleErrors(uint32_t pending);
    void HandleRiscIrq();
    void HandleVsync();
    void SuperviseTransfer();
    void RestartTransfer();
    void TryStartTransfer();
    void StartTransfering(bool firstField);
    void StartDma(uint32_t field);
    void StopDma();
    void EndAcquisition(uint32_t flags);
    void Notify(JobEvent event, uint32_t status);

    const uint32_t ownedInterrupts_;
    C878Video* video_ = nullptr;
    JobListener* listener_ = nullptr;
    CpuTickTimer vsyncTimer_{1200}; ///< VSYNCs closer than this are noise from switching inputs

    // The next job.
    bool switchPending_ = false;
    CGenericRiscBuilder* pendingProgram_ = nullptr; ///< null once that job is cancelled
    bool pendingWithdrawn_ = false;
    bool sourceChangePending_ = false;
    uint32_t pendingSource_ = 0;
    TimingCode pendingTiming_ = kDefaultTiming;
    CConfig desired_;
    C878Config shadow_;

    // The running job.
    CGenericRiscBuilder* program_ = nullptr;
    State state_ = State::Idle;
    DmaState dmaState_ = DmaState::Stopped;
    uint32_t status_ = 0;
    uint32_t fieldsRemaining_ = 0;
    uint32_t vsyncsSinceFieldEnd_ = 0;
    int32_t starts_ = 0;
};

/// Three inputs on the chip's own multiplexer, which the channel's codes set.
class CPellianOldaneGrabber final : public CGrabber {
private:
    void SetUpBoard() override;
    void SelectSource(int32_t source) override;
    bool GetFieldParity() override { return ChipSeesFirstField(); }
};

} // namespace Bt878
