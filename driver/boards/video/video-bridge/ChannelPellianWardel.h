#pragma once

#include "boards/video/video-bridge/ChannelVideoBridge.h"

namespace Driver {

class CChannelPellianWardel final : public CChannelVideoBridge {
public:
    explicit CChannelPellianWardel(const ChannelSetup& setup) : CChannelVideoBridge(setup) {}

private:
    bool IsBoardAccepted() const override;
    AnalogTarget FindAnalogTarget() override;
};

} // namespace Driver
