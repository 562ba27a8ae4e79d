#pragma once

#include "binding/TessacqObjectWithSignaling.h"

namespace Zendrel::Tessacq {

/// An installed board. The board list makes and owns them all.
class Board : public TessacqObjectWithSignaling {
    friend class BoardList;

    /// Throws TQ_NO_BOARD_FOUND when the driver knows no such board.
    explicit Board(int driverIndex);
};

} // namespace Zendrel::Tessacq
