// Drawing a camera's picture into an X pixmap, beside a bare put of the same pixels.
#pragma once

#include "Table.h"

namespace bench {

/// Appends `display/draw` for a colour picture of that size, on the server that $DISPLAY names or on an
/// Xvfb of the program's own when it names none. Answers false, with a message, when no server can be
/// reached or its screen is not 24 planes of true colour.
bool AddDisplayRows(int width, int height, std::vector<Row>& rows);

/// Frees the pixmap and ends the connection, and the server if AddDisplayRows started it.
void CloseDisplay();

} // namespace bench
