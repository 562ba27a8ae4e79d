#pragma once

#include "corvex/common/CorvexDevice.h"

namespace Corvex {

/// A Corvex 3G board: each grabber takes up to 512 transfers in advance and reports every finished
/// one in its completion register. The main deferred routine pairs completions with the oldest queued
/// transfers and fills the queue again.
class CCorvex3GDevice : public CCorvexBoardDevice {
public:
    static constexpr int32_t kMaxQueueDepth = 512;

    CCorvex3GDevice() : CCorvexBoardDevice({true, false, true, true, kFormat3G, false}) {}

    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;
    bool ServiceInterrupt() override;

private:
    using Self = CCorvex3GDevice;

    struct GrabberRecord : GrabberCore {
        int32_t queuedCount = 0;
        int32_t queueHead = 0;
        int32_t queue[kMaxQueueDepth]{}; ///< list positions, -1 for the default transfer
        int32_t queueDepth = 1;
    };

    // The steps of the shared code.
    bool CreateDeferredWork() override;
    void StopDeferredWork() override { main_.Reset(); }
    void PrepareReset() override;
    bool StartDescriptorEngine() override;
    void StopDescriptorEngine() override;
    GrabberCore& GrabberAt(uint32_t g) override { return grabbers_[g]; }
    void ResetEngine(uint32_t grabber) override;
    void StopEngine(uint32_t grabber) override;

    // Deferred work, under the grabber lock.
    void OnMain(unsigned);
    void ServiceGrabber(uint32_t grabber, uint32_t status);
    void CompleteTransfers(uint32_t grabber);
    /// Of the first transfer of the list, which the completions measure their lines by.
    uint32_t GetBytesPerLine(uint32_t grabber) override;

    // The grabbers; all under the grabber lock.
    /// Queues the next transfer; false when nothing was queued. With `hostFailed`, a transfer whose
    /// descriptors could not be sent counts as nothing queued, and sets it.
    bool StartNextTransfer(uint32_t grabber, bool* hostFailed = nullptr);
    int32_t SelectNextSurface(GrabberRecord& grabber);
    bool StartTransfer(uint32_t grabber, CTransfer& transfer);
    void StartTransferDirect(uint32_t grabber, CTransfer& transfer);
    bool StartTransferHost(uint32_t grabber, CTransfer& transfer);
    /// Hands the copied transfer to its grabber, unless the grabber has stopped since.
    void FinishHostStart(const CHostStart& start);
    /// Takes every queued entry back; their surfaces are free again.
    void EmptyQueue(GrabberRecord& grabber);

    // Requests.
    int32_t SetNextSurface(const Protocol::ClusterRequest& input) override;
    int32_t StartAcquisition(const IoRequest& request,
                             const Protocol::Corvex::AcquisitionRequest& input) override;
    int32_t StopAcquisition(uint32_t grabber) override;
    int32_t SetLineConnection(const Protocol::Corvex::AcquisitionRequest& input, bool connects) override;

    GrabberRecord grabbers_[kGrabberCount];
    uint32_t interruptEnable_ = 0; ///< bit 16 g while grabber g may interrupt; under the grabber lock
    COwned<CDeferredProcedureCall<Self>> main_;
};

} // namespace Corvex
