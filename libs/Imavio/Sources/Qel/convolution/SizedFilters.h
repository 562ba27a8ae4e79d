// Smoothing of 16-bit gray images over a window of 2 × half + 1 pixels each way, with repeated edges.
// Without a destination, or with the source as destination, they work in place. Errors: 1400 without
// pixel memory, 1403 for different sizes, 1303 without working memory.
#pragma once

#include "core/ROI.h"

/// As the vertical half size: the same as the horizontal one.
inline constexpr unsigned int Z_SAME_HALF_SIZE = 0xFFFFFFFF;

/// The mean, a little low through its fixed point, at a cost that does not depend on the window. Half
/// sizes above 1 need a separate destination (1413).
void ImgConvolUniform(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr, unsigned int halfX = 1,
                      unsigned int halfY = Z_SAME_HALF_SIZE);
void ImgLocalAverage(ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfWidth,
                     unsigned int halfHeight);

/// As many passes of 1 2 1 in each direction as its half size.
void ImgConvolGaussian(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr, unsigned int halfX = 1,
                       unsigned int halfY = Z_SAME_HALF_SIZE);
