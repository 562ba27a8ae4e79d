// Saving and loading image files, ours beside OpenCV's.
#pragma once

#include "Table.h"

namespace bench {

/// Appends the rows `file/<bmp,tiff,jpeg>/<save,load>` for a colour picture of that size. The files go to
/// a private folder, which goes when the program ends, or earlier by RemoveFileRowFolder.
void AddFileRows(int width, int height, std::vector<Row>& rows);

/// Removes the folder of the file rows and everything in it.
void RemoveFileRowFolder();

} // namespace bench
