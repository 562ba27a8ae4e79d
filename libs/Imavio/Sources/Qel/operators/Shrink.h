// Making a picture smaller by averaging. Averages are truncated.
#pragma once

#include "core/ROI.h"

/// Each destination pixel is the mean of its box of source pixels. A destination that is wider or higher
/// than the source gives error 1007. The gray form answers the error code.
short ImgShrink(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination);
void ImgShrink(const ZROI<ZC24>* source, ZROI<ZC24>* destination);

/// Sizes the destination to half the source; a ROI without room for that gives error 1403. An odd last
/// column or row counts as a half block, unless `dropOdd` is set.
void ImgHalve(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, int dropOdd = 0);
