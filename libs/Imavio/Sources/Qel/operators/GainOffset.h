// destination = source * gain + offset, clamped to the range of the pixel type. These work in place.
// The operands need pixel memory (1400) and one size (1403).
#pragma once

#include "core/ROI.h"

// The gain is cut to steps of 1/32, the offset to a whole number, and the product is rounded down.
void ImgGainOffset(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float gain, float offset = 0);
void ImgGainOffset(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, float gain, float offset = 0);

/// X, Y and Z apply to C0, C1 and C2, in floating point; the result is truncated.
void ImgGainOffset(const ZROI<ZC24>* source, ZROI<ZC24>* destination, ZColor gain, ZColor offset);
