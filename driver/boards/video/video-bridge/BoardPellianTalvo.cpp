#include "boards/video/video-bridge/BoardPellianTalvo.h"

#include "boards/video/TransferRequest.h"

namespace Driver {

namespace Wire = Protocol::VideoBridge;

const CBoardVideoBridge::Variant CBoardPellianTalvo::kVariants[] = {
    {Wire::kTalvo, TQ_BoardType_PELLIAN_TALVO, "TALVO"},
    {Wire::kTalvoPlusPcie, TQ_BoardType_PELLIAN_TALVO_PLUS_PCIe, "TALVO+"},
};

CBoardPellianTalvo::CBoardPellianTalvo(ModelPtr model)
    : CBoardVideoBridge(std::move(model), "talvo", kVariants)
{
}

int CBoardPellianTalvo::GetGrabberForConnector(int32_t connector, bool bridgeMode) const
{
    const uint32_t bridgeGrabber = Wire::GrabberOfLane(connector - TQ_Connector_VID1);
    return static_cast<int>(bridgeMode ? bridgeGrabber : bridgeGrabber - Wire::kImageGrabberCount);
}

int CBoardPellianTalvo::ClaimGrabber(int grabber)
{
    return CBoardVideoBridge::ClaimGrabber(static_cast<int>(Wire::FirstOfPair(grabber)));
}

TqStatus CBoardPellianTalvo::CreateBridgeTransfer(const TransferDescription& description, int surfaceIndex,
                                                  uint32_t& transfer)
{
    Wire::BridgeTransferRequest request{description[BridgeWords::kStreamBytes],
                                        description[BridgeWords::kBlockSize], Wire::kNoSurface,
                                        Wire::kStreamTransfer, 0};
    if (surfaceIndex != kNoSurface) {
        const auto surface = GetRegisteredSurface(surfaceIndex);
        if (!surface)
            return TQ_INVALID_HANDLE;
        request.sizeBytes = static_cast<uint32_t>(surface->planes[0].sizeBytes);
        request.surfaceSlot = static_cast<int32_t>(surface->slot);
        request.buffer = surface->buffers[0];
    }
    return RequestTransfer(*this, transfer, [&](uint32_t& index) {
        return Exchange(IOCTL_TQ_CREATE_BRIDGE_TRANSFER, request, index);
    });
}

} // namespace Driver
