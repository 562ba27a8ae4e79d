#pragma once

#include "channels/QelCam2000Board.h"

namespace Driver {

/// The four parameters by which a channel is given its board: DriverIndex, PciPosition, BoardName and
/// BoardIdentifier. Each reads as the board's own once there is one.
class BoardSelection {
public:
    using Select = std::function<TqStatus(const BoardPtr& board)>;

    /// Adds the parameters to `owner`. A set that names a board runs `select`; one that names none
    /// gives TQ_NO_BOARD_FOUND. `current` is where the owner keeps its board.
    BoardSelection(CParameterManager& owner, const BoardPtr& current, Select select);

private:
    void Add(CParameterManager& owner, TqParamId id, CParameter& value);

    const BoardPtr& current_;
    Select select_;
    CIntegerParameter driverIndex_{-1};
    CIntegerParameter pciPosition_{-1};
    CStringParameter name_;
    CStringParameter identifier_;
};

} // namespace Driver
