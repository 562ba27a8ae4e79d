// Warping through maps that name the source pixel of each destination pixel. The gray forms answer the
// error code.
#pragma once

#include "core/Image.h"

/// The maps have the destination's size and hold signed coordinates, to which the offsets are added.
/// A position outside the source gives 0.
short ImgWarp(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZImage<ZBW16>* mapX,
              const ZImage<ZBW16>* mapY, int offsetX = 0, int offsetY = 0);
void ImgWarp(const ZROI<ZC24>* source, ZROI<ZC24>* destination, const ZImage<ZBW16>* mapX,
             const ZImage<ZBW16>* mapY, int offsetX = 0, int offsetY = 0);

/// Each entry is row << 16 | column. Source and destination have one size, and the map at least that
/// (2200). The first position outside the source ends the work with error 1405.
short ImgWarp(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZImage<ZBW32>* map);

/// Sizes and fills maps that unroll a ring: the angle runs along the rows, and the radius goes from
/// `secondRadius` in the top row to `firstRadius` in the bottom one.
void ImgSetCircleWarp(float centreX, float centreY, int height, float firstRadius, float secondRadius,
                      int width, float startAngle, float endAngle, ZImage<ZBW16>* mapX, ZImage<ZBW16>* mapY);
