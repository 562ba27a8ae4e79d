// The image operators, ours beside OpenCV's.
#pragma once

#include "Table.h"

namespace bench {

/// Appends the rows `op/<name>/<width>` for images of that size.
void AddOperatorRows(int width, int height, std::vector<Row>& rows);

} // namespace bench
