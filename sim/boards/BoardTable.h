#pragma once

#include "sim/bus/Board.h"

namespace Sim {

/// Every kind of board that can be plugged in by name.
const std::vector<BoardType>& BoardTypes();
/// Throws when there is no such board.
const BoardType& FindBoardType(std::string_view name);

/// The device host reads its boards, separated by commas, from this environment variable.
constexpr char kBoardsVariable[] = "TESSACQ_SIM_BOARDS";
constexpr char kDefaultBoards[] = "quelt2,orvane,ebon,wardel";
/// Throws for a name that the table lacks. An empty list is a machine without boards.
std::vector<const BoardType*> ParseBoardList(std::string_view list);

/// Answers a factory for `Model(slot, arguments...)`.
template <typename Model, typename... Arguments>
auto MakeBoard(Arguments... arguments)
{
    return [=](const BoardSlot& slot) -> std::unique_ptr<Board> {
        return std::make_unique<Model>(slot, arguments...);
    };
}

} // namespace Sim
