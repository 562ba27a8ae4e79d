#include "binding/BoardList.h"

#include "binding/Configuration.h"
#include "binding/Loader.h"

#include <strings.h>

namespace Zendrel::Tessacq {
namespace {

bool HasText(const Board& board, TqParamId id, const char* wanted)
{
    char text[64] = "";
    board.GetParam(id, text, sizeof text);
    return strcasecmp(text, wanted) == 0;
}

} // namespace

constinit BoardList Boards;

template <typename Predicate>
Board* BoardList::Find(Predicate matches)
{
    Init();
    for (const auto& board : boards_) {
        if (matches(*board))
            return board.get();
    }
    ThrowTessacqException(TQ_NO_BOARD_FOUND, OperationType::None);
}

void BoardList::Init()
{
    if (!boards_.empty())
        return;

    LoadTessacq();
    int count = 0;
    Config.GetParam(TQ_BoardCount, count);

    // Kept aside until it is whole, so that a failure leaves no half-built list behind.
    std::vector<std::unique_ptr<Board>> boards;
    for (int index = 0; index < count; ++index)
        boards.emplace_back(new Board(index));
    boards_ = std::move(boards);
}

void BoardList::Clear()
{
    boards_.clear();
}

int BoardList::GetCount()
{
    Init();
    return static_cast<int>(boards_.size());
}

Board* BoardList::GetBoardByDriverIndex(int driverIndex)
{
    if (driverIndex >= GetCount() || driverIndex < 0)
        ThrowTessacqException(TQ_NO_BOARD_FOUND, OperationType::None);
    return boards_[static_cast<std::size_t>(driverIndex)].get();
}

Board* BoardList::GetBoardByBoardIdentifier(const char* identifier)
{
    return Find([&](const Board& board) { return HasText(board, TQ_BoardIdentifier, identifier); });
}

Board* BoardList::GetBoardByBoardName(const char* name)
{
    return Find([&](const Board& board) { return HasText(board, TQ_BoardName, name); });
}

Board* BoardList::GetBoardByPciPosition(int position)
{
    return Find([&](const Board& board) {
        int boardPosition = 0;
        board.GetParam(TQ_PciPosition, boardPosition);
        return boardPosition == position;
    });
}

} // namespace Zendrel::Tessacq
