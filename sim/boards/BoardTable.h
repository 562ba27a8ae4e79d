#pragma once

#include "sim/bus/Board.h"

namespace Sim {

/// Every kind of board that can be plugged in by name.
const std::vector<BoardType>& BoardTypes();
/// Null when there is no such board.
const BoardType* FindBoardType(std::string_view name);

/// Answers a factory for `Model(slot, arguments...)`.
template <typename Model, typename... Arguments>
auto MakeBoard(Arguments... arguments)
{
    return [=](const BoardSlot& slot) -> std::unique_ptr<Board> {
        return std::make_unique<Model>(slot, arguments...);
    };
}

} // namespace Sim
