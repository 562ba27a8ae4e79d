#pragma once

#include "corvex/common/CorvexDevice.h"
#include "framework/NotificationTimer.h"

namespace Corvex {

/// A Corvex 2G board: two grabbers, each of which walks one chain of on-board descriptors at a time.
/// The main deferred routine completes a transfer and starts the next.
class CCorvex2GDevice : public CCorvexBoardDevice {
public:
    static constexpr uint32_t kLineCount = 4;

    CCorvex2GDevice() : CCorvexBoardDevice({false, true, true, false, kFormat2G, true}) {}

    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;
    bool ServiceInterrupt() override;
    /// Runs apart from the interrupt routine.
    void SetTransferControl(uint32_t value, uint32_t mask);

protected:
    /// For the boards with a PCI Express bridge.
    explicit CCorvex2GDevice(bool hasPcieBridge)
        : CCorvexBoardDevice({hasPcieBridge, true, true, false, kFormat2G, true})
    {
    }

    /// The colour values of the grabber's last frame; the Rapidko CFA boards have them. Under the
    /// grabber lock.
    virtual void ReadGrabberState(uint32_t) {}
    const CMemoryResource& Registers() const { return registers_; }
    uint32_t colourValues_[kGrabberCount][3]{};

    // The first-generation boards run this engine with their own bridge, memory path and counters.
    using Self = CCorvex2GDevice;

    struct GrabberRecord : GrabberCore {
        int32_t currentPosition = -1;
        int32_t timeoutMs = -1;
        uint32_t startMask = 0;
        int32_t hardwareLine = -1;
        CAtomic<int32_t> pendingCompletions;
        bool defersStartOfSequence = false;
        bool defersEndOfSequence = false;
        bool defersEndOfActivity = false;
        int32_t phase = 0; ///< 0 idle, 1 armed, 2 transferring
        uint32_t statusBits = 0;
        uint32_t hostStartedRun = 0; ///< the last run that a host start handed a transfer to
    };

    using TransferRoutine = bool (Self::*)(uint32_t grabber, uint32_t startMask, CTransfer& transfer,
                                           bool lock);

    // The steps of the shared code.
    bool CreateDeferredWork() override;
    void StopDeferredWork() override { deferred_.Reset(); }
    void ForgetLatchedState() override;
    bool StartDescriptorEngine() override;
    void StopDescriptorEngine() override;
    GrabberCore& GrabberAt(uint32_t g) override { return grabbers_[g]; }
    void ResetEngine(uint32_t grabber) override;
    void StopEngine(uint32_t grabber) override;
    void OnHostRoutineChosen(bool host) override
    {
        transferRoutine_ = host ? &Self::StartTransferHost : &Self::StartTransferDirect;
    }

    // Interrupts and deferred work.
    void ReadBackTransferControl();
    void OnMain(unsigned);
    void OnTimeout0() { OnTimeout(0); }
    void OnTimeout1() { OnTimeout(1); }
    void OnTimeout(uint32_t grabber);
    void ServiceGrabberStatus(uint32_t line, uint32_t status);
    void CompleteTransfer(uint32_t grabber);

    // The grabbers; all under the grabber lock.
    void StartNextTransfer(uint32_t grabber);
    int32_t SelectNextSurface(GrabberRecord& grabber);
    /// Both answer false when the grabber could not be given the transfer: for want of memory for the
    /// command that copies its descriptors, or, when the host routine waits (`lock`), because the board
    /// has not taken them within kLongTimeoutMs.
    virtual bool StartTransferDirect(uint32_t grabber, uint32_t startMask, CTransfer& transfer, bool lock);
    virtual bool StartTransferHost(uint32_t grabber, uint32_t startMask, CTransfer& transfer, bool lock);
    /// Hands the copied transfer to its grabber, unless the grabber has stopped since.
    void FinishHostStart(const CHostStart& start);
    /// The bytes of the transfer that has just been filled, and its lines for signal 1.
    virtual void MeasureFrame(uint32_t grabber, const CTransfer& transfer, uint32_t& bytes, uint32_t& lines);
    /// What a start answers when its transfer routine failed: -12, or -1 for a start that timed out.
    virtual int32_t StartFailure() const
    {
        return __atomic_load_n(&hasHostStartTimedOut2G_, __ATOMIC_RELAXED) ? kRefused : kNoMemory;
    }
    /// Whether the end of the grabber's activity also ends its time-out.
    virtual bool IsTimeoutEndedByActivityEnd() const { return false; }
    /// Whether a grabber goes on with its default transfer once the last frame has come; else it
    /// stops as soon as no other completion is pending.
    virtual bool KeepsDefaultAfterLastFrame() const { return false; }
    void Abort(uint32_t grabber);
    /// Drops what the grabber's line reported and the completion it latched before its run, which a lost
    /// or late interrupt may have left behind. Call with the grabber lock held.
    void DiscardLeftovers(uint32_t grabber);
    void DisconnectLine(uint32_t line);
    /// Of the transfer in hand.
    uint32_t GetBytesPerLine(uint32_t grabber) override;

    // Requests.
    int32_t SetNextSurface(const Protocol::ClusterRequest& input) override;
    int32_t StartAcquisition(const IoRequest& request,
                             const Protocol::Corvex::AcquisitionRequest& input) override;
    int32_t StopAcquisition(uint32_t grabber) override;
    int32_t SetLineConnection(const Protocol::Corvex::AcquisitionRequest& input, bool connects) override;
    int32_t IoctlGrabberState(const IoRequest& request);

    struct DeferredCalls {
        explicit DeferredCalls(Self* device);
        CDeferredProcedureCall<Self> main;
        CNotificationTimer<Self> timeout0, timeout1;
    };

    CSpinLock dpcLock_;
    GrabberRecord grabbers_[kGrabberCount];
    int32_t lineMap_[kLineCount] = {-1, -1, -1, -1};
    COwned<DeferredCalls> deferred_;
    // Filled by the interrupt routine, emptied by the main deferred routine.
    uint32_t finishedTransfers_ = 0;
    uint32_t grabberStatus_ = 0;
    uint32_t controlReadBack_ = 0;
    bool isDescriptorEngineStarted_ = false;
    TransferRoutine transferRoutine_ = &Self::StartTransferDirect;
    bool hasHostStartTimedOut2G_ = false; ///< the cause of the last waiting host start that failed
};

} // namespace Corvex
