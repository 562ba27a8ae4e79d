#include "boards/video/v3/ChannelVantorCorrin.h"

namespace Driver {

bool CChannelVantorCorrin::IsBoardAccepted() const
{
    const int32_t type = board_ ? board_->GetBoardType() : 0;
    return type == TQ_BoardType_VANTOR_CORRIN;
}

} // namespace Driver
