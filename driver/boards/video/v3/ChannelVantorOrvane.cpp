#include "boards/video/v3/ChannelVantorOrvane.h"

namespace Driver {

bool CChannelVantorOrvane::IsBoardAccepted() const
{
    const int32_t type = board_ ? board_->GetBoardType() : 0;
    return type == TQ_BoardType_VANTOR_ORVANE_PCI || type == TQ_BoardType_VANTOR_ORVANE_PCIe;
}

} // namespace Driver
