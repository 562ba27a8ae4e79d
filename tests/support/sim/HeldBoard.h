#pragma once

#include "sim/bus/Board.h"

namespace Testing {

/// A board's model, held for as long as the test looks at it or changes it.
template <class Model>
struct HeldBoard {
    Model* operator->() const { return &board; }
    Model& board;
    Sim::Board::Access access{board};
};

} // namespace Testing
