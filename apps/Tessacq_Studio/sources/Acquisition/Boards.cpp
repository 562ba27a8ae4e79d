#include "Acquisition/Boards.h"

#include "binding/Board.h"
#include "binding/BoardList.h"
#include "tessacq_params.h"

namespace Zendrel::TessacqStudio::Acquisition {

ObjectHandler GetBoardHandler(int driverIndex)
{
    return {Tessacq::Boards.GetBoardByDriverIndex(driverIndex), false};
}

bool IsTintaraBoard(const ObjectHandler& board)
{
    const int type = board.Get<int>(TQ_BoardType);
    return type == TQ_BoardType_TINTARA || type == TQ_BoardType_TINTARA_CPCI;
}

} // namespace Zendrel::TessacqStudio::Acquisition
