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

    int32_t Init(t_DeviceInfo* info) override;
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
    void StopDeferredWork() override { main_.Reset(); }
    void PrepareReset() override;
    bool StartDescriptorEngine() override;
    void StopDescriptorEngine() override;
    void ResetGrabbers() override;
    GrabberCore& GrabberAt(uint32_t g) override { return grabbers_[g]; }
    void StopGrabbersOf(uint32_t ownerKey, StoppedGrabbers& stopped) override;
    int32_t SetNextSurface(const Protocol::ClusterRequest& input) override;
    void PostRegisterEvent(uint32_t signal, uint32_t value) override;
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) override;

    // Deferred work, under the grabber lock.
    void OnMain(unsigned);
    void ServiceGrabber(uint32_t grabber, uint32_t status);
    void CompleteTransfers(uint32_t grabber);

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
    void Post(uint32_t grabber, uint32_t signal, uint32_t value = 0, uint32_t value2 = 0);
    uint32_t GetBytesPerLine(uint32_t grabber);
    void TakeList(GrabberRecord& grabber, COwnedArray<CRef<CTransfer>>& surfaces, CRef<CTransfer>& fallback);

    // Requests.
    int32_t IoctlAcquisition(const IoRequest& request);
    int32_t StartAcquisition(const IoRequest& request, const Protocol::Corvex::AcquisitionRequest& input);
    int32_t IoctlReadRate(const IoRequest& request);

    GrabberRecord grabbers_[kGrabberCount];
    uint32_t interruptEnable_ = 0; ///< bit 16 g while grabber g may interrupt; under the grabber lock
    COwned<CDeferredProcedureCall<Self>> main_;
};

} // namespace Corvex
