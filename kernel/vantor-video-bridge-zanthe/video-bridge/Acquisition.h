#pragma once

#include "vantor-video-bridge-zanthe/video-bridge/VideoBridgeChannel.h"

namespace VideoBridge {

/// A cluster's id is also the index of its event list.
constexpr uint32_t kClusterCount = 257;

/// The channels, clusters, transfers and surface slots of one board, and the requests on them.
class CAcquisition {
public:
    CAcquisition(const CBoardDevice& device, const CMemoryResource& registers, CEventListTable& eventLists)
        : context_{device, registers, eventLists}
    {
    }

    /// The grabbers of the bridge's lanes answer only on a board that has the bridge.
    [[nodiscard]] bool CreateChannels(bool hasBridge);

    Surfaces::CTransferTable& Transfers() { return transfers_; }
    Surfaces::SurfaceSlot* FindSurface(int32_t slot) { return surfaces_.Find(slot); }

    int32_t Control(const IoRequest& request);
    int32_t ServeBufferState(const IoRequest& request);
    int32_t ServeCluster(const IoRequest& request);
    int32_t DeleteTransfer(const IoRequest& request);
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event);

    /// Stops the file's channels, waiting a while for their frames to end, and frees its transfers.
    void ReleaseOwner(uint32_t ownerKey);
    /// Tells the board to stop every grabber, without waiting.
    void StopHardware() const;
    /// For the removal of the device, when no deferred routine can run any more.
    void CancelTimeouts();

    // The interrupt routine's half and the deferred half of each interrupt.
    void LatchEndOfFrame(uint32_t errors, uint32_t frames);
    void LatchEndOfBlock(uint32_t errors, uint32_t blocks);
    void ServiceEndOfFrame();
    void LatchStopLines(uint32_t lines) { AtomicOr(&stopLines_, lines); }
    void ServiceStopLines();
    void LatchViolations(uint32_t grabbers) { AtomicOr(&violations_, grabbers); }
    void ServiceViolations();
    void ForgetLatched();

private:
    static constexpr uint32_t kChannelCount = kImageGrabberCount + kLaneCount;

    /// Null for a grabber that does not exist.
    VideoBridgeChannel* FindChannel(uint32_t grabber) const;
    int32_t Start(VideoBridgeChannel& channel, const ControlRequest& control, const IoRequest& request);
    int32_t Operate(VideoBridgeChannel& channel, const ControlRequest& control);
    bool IsRunning(const VideoBridgeCluster& cluster) const;
    void StopForClose(VideoBridgeChannel& channel, uint32_t ownerKey);
    void DropDeletedTransfers();
    Surfaces::TransferRef TakeDeletedTransfer();

    ChannelContext context_;
    bool hasBridge_ = false;
    uint32_t stopLines_ = 0;
    uint32_t violations_ = 0;
    Surfaces::CSurfaceTable surfaces_;
    Surfaces::CTransferTable transfers_;
    VideoBridgeCluster clusters_[kClusterCount];
    COwned<VideoBridgeChannel> channels_[kChannelCount];
};

} // namespace VideoBridge
