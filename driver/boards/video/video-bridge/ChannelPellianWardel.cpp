#include "boards/video/video-bridge/ChannelPellianWardel.h"

namespace Driver {

namespace Wire = Protocol::VideoBridge;

bool CChannelPellianWardel::IsBoardAccepted() const
{
    return board_ && board_->GetBoardKind() == TQ_BoardType_PELLIAN_WARDEL;
}

TqStatus CChannelPellianWardel::StoreAnalogSettings(const AnalogValues& values)
{
    constexpr AnalogParameters kParameters{TQ_GrabberGain, TQ_GrabberGainU, TQ_GrabberGainV,
                                           TQ_GrabberOffset};

    const auto grabber = static_cast<uint32_t>(grabber_);
    TQ_TRY(SetOnBoard(kParameters, grabber, values));
    // The input's other grabber follows for as long as it has no channel of its own.
    if (Board().CountInputOwners(grabber_) != 1)
        return TQ_OK;
    return SetOnBoard(kParameters, (grabber + Wire::kInputCount) % Wire::kImageGrabberCount, values);
}

} // namespace Driver
