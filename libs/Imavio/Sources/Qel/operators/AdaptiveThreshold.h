// Thresholds that follow the brightness across the picture. Source and destination have pixel memory
// (1400) and one size (1403).
#pragma once

#include "core/ROI.h"
#include "operators/ThresholdMethods.h"

namespace Zendrel::Imavio::Segmentation {

/// 255 where a pixel is at least `offset` above the mean of the square around it; else 0. Near an edge
/// the square stays inside the ROI. The cost does not depend on `halfSize`. Failures are not traced.
void ImgLocalMeanThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, int halfSize, int offset);

} // namespace Zendrel::Imavio::Segmentation

/// Chooses a level for each tile and fills `destination` with the surface of levels between them, for a
/// comparison with the source. A tile height of 0 stands for the tile width.
void ImgAutoAdaptiveThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, IMG_THRESHOLD_MODES mode,
                              int tileWidth, int tileHeight = 0);
