#include "boards/video/video-bridge/ChannelPellianWardel.h"

namespace Driver {

namespace Wire = Protocol::VideoBridge;

bool CChannelPellianWardel::IsBoardAccepted() const
{
    return board_ && board_->GetBoardKind() == TQ_BoardType_PELLIAN_WARDEL;
}

CChannelVideoBridge::AnalogTarget CChannelPellianWardel::FindAnalogTarget()
{
    const auto grabber = static_cast<uint32_t>(grabber_);
    AnalogTarget target{{TQ_GrabberGain, TQ_GrabberGainU, TQ_GrabberGainV, TQ_GrabberOffset}, {grabber}};
    // The input's other grabber follows for as long as it has no channel of its own.
    if (Board().CountInputOwners(grabber_) == 1)
        target.elements.push_back((grabber + Wire::kInputCount) % Wire::kImageGrabberCount);
    return target;
}

} // namespace Driver
