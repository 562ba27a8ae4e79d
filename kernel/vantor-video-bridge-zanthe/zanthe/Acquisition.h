#pragma once

#include "framework/SurfaceSlot.h"
#include "vantor-video-bridge-zanthe/common/TransferTable.h"
#include "vantor-video-bridge-zanthe/zanthe/Grabber.h"

namespace Zanthe {

/// Input of IOCTL_TQ_ACQUISITION_CONTROL as this core reads it.
struct ControlRequest {
    uint32_t operation;
    uint32_t grabber;
    int32_t eventList;
    uint32_t startPosition;
    uint32_t fallbackTransfer;
    uint32_t clusterId;
    uint32_t clusterFlags;
    uint32_t timeoutMs;
    uint32_t sourceIndex;
    uint32_t connector;
    uint32_t surfaceCount;
    uint32_t reserved[2];
    uint32_t transfers[1];
};
static_assert(sizeof(ControlRequest) == 56 && offsetof(ControlRequest, transfers) == 52);

/// The grabbers, transfers and surface slots of one board, and the requests on them.
class CAcquisition {
public:
    CAcquisition(const CMemoryResource& registers, CEventListTable& eventLists, IGrabberDevice& device)
        : context_{registers, eventLists, device}
    {
    }

    [[nodiscard]] bool CreateGrabbers();

    Surfaces::CTransferTable& Transfers() { return transfers_; }
    CSpinLock& Lock() { return context_.lock; }
    Surfaces::SurfaceSlot* FindSurface(int32_t slot) { return surfaces_.Find(slot); }

    int32_t Control(const IoRequest& request);
    int32_t ServeBufferState(const IoRequest& request);
    int32_t ServeCluster(const IoRequest& request);
    int32_t DeleteTransfer(const IoRequest& request) { return transfers_.DeleteTransfer(request); }
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event);

    /// Stops the file's grabbers at once, and frees its transfers.
    void ReleaseOwner(uint32_t ownerKey);
    bool IsAnyRunning();
    /// For a board whose FPGA has been configured again: every grabber idle, and its timer cancelled.
    void ResetGrabbers();
    /// For the removal of the device; also drops what the grabbers hold.
    void Shutdown();

    // Called by the main deferred routine, the first two with the lock held, and by the status routine,
    // which hands over the word that the interrupt routine fills, to be taken under the lock.
    void ServiceConnector(uint32_t connector, uint32_t status);
    void ServiceTransfersDone(uint32_t doneBits);
    void ServiceStatus(uint32_t& pendingStatus);

private:
    /// Null for a grabber that does not exist.
    CGrabber* FindGrabber(uint32_t grabber) const
    {
        return grabber < kGrabberCount ? grabbers_[grabber].Get() : nullptr;
    }
    CGrabber* GrabberOfConnector(uint32_t connector) const;
    int32_t Start(CGrabber& grabber, const ControlRequest& control, const IoRequest& request);
    int32_t Connect(CGrabber& grabber, uint32_t connector);
    int32_t Disconnect(uint32_t connector);
    void WriteConnectorCode(uint32_t connector, uint32_t code) const;

    GrabberContext context_;
    Surfaces::CSurfaceTable surfaces_;
    Surfaces::CTransferTable transfers_;
    COwned<CGrabber> grabbers_[kGrabberCount];
    int32_t connectorTable_[kConnectorCount] = {-1, -1, -1, -1};
    int32_t sourceTable_[kSourceCount] = {-1, -1, -1, -1};
};

} // namespace Zanthe
