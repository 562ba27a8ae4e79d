#include "binding/Board.h"

#include "binding/Loader.h"

namespace Zendrel::Tessacq {

Board::Board(int driverIndex) : TessacqObjectWithSignaling(TQ_BOARD + static_cast<TqHandle>(driverIndex))
{
    int reported = -1;
    if (_TqGetParamInt(GetHandle(), TQ_DriverIndex, &reported) != TQ_OK || reported != driverIndex)
        ThrowTessacqException(TQ_NO_BOARD_FOUND, OperationType::None);
}

} // namespace Zendrel::Tessacq
