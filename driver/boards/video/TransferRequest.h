// What the boards of the video families share when they ask their core for a transfer.
#pragma once

#include "channels/QelCam2000Board.h"

namespace Driver {

/// Asks for a transfer with `send(index)`, which sends the request with `index` as its output. The cores
/// keep a transfer whose chain they could not write, and most of them answer its index all the same:
/// such a transfer is deleted here, so that a refused request leaves nothing on the board. `transfer`
/// changes only when the request succeeds.
template <typename Send>
TqStatus RequestTransfer(CQelCam2000Board& board, uint32_t& transfer, Send send)
{
    constexpr uint32_t kNoIndex = 0xFFFFFFFF;
    uint32_t index = kNoIndex;
    const TqStatus status = send(index);
    if (status == TQ_OK)
        transfer = index;
    else if (index != kNoIndex)
        board.RemoveTransfer(index);
    return status;
}

} // namespace Driver
