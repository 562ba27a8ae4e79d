#pragma once

#include "Acquisition/ObjectHandler.h"

namespace Zendrel::TessacqStudio::Acquisition {

/// A handler on a board of the binding's list, which keeps owning it. Throws for an unknown index.
ObjectHandler GetBoardHandler(int driverIndex);

/// Whether the board is one of the colour line-scan boards. Throws when it cannot be asked.
bool IsTintaraBoard(const ObjectHandler& board);

} // namespace Zendrel::TessacqStudio::Acquisition
