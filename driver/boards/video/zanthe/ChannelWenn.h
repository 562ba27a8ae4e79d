#pragma once

#include "boards/video/zanthe/ChannelZanthe.h"

namespace Driver {

/// A camera on a Vantor Wenn, which has one grabber.
class CChannelWenn : public CChannelZanthe {
public:
    explicit CChannelWenn(const ChannelSetup& setup) : CChannelZanthe(setup) {}

protected:
    bool IsBoardAccepted() const override { return board_ && board_->GetBoardType() == TQ_BoardType_WENN; }
    uint32_t GetImageBufferLocation(int) const override { return 0x404000; }
};

} // namespace Driver
