#include "boards/video/v3/ChannelVantorPrell.h"

namespace Driver {

bool CChannelVantorPrell::IsBoardAccepted() const
{
    const int32_t type = board_ ? board_->GetBoardType() : 0;
    return type == TQ_BoardType_VANTOR_PRELL;
}

} // namespace Driver
