// Operators that sort the pixels of a ROI into a few classes. Source and destination have pixel memory
// (1400) and one size (1403).
#pragma once

#include "core/ROI.h"
#include "operators/ThresholdMethods.h"

class ZColorLookup;

/// Pixels from `threshold` up become `high`. The threshold is a level or one of IMG_THRESHOLD_MODES; when
/// its method fails, every pixel becomes `low`. Answers the error code.
short ImgThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination,
                   unsigned int threshold = IMG_THRESHOLD_MIN_RESIDUE, ZBW8 low = 0, ZBW8 high = 255,
                   float fraction = 0.5f);

/// The level, at most 255, that `mode` chooses for the ROI.
ZBW8 ImgAutoThreshold(const ZROI<ZBW8>* source, IMG_THRESHOLD_MODES mode, float fraction = 0.5f);

/// Both thresholds belong to the middle class. Answers the error code.
short ImgDoubleThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, unsigned int lowThreshold,
                         unsigned int highThreshold, ZBW8 low = 0, ZBW8 middle = 255, ZBW8 high = 0);

/// 255 where every component lies within its bounds, which are included; else 0.
void ImgThreshold(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, ZC24 minimum, ZC24 maximum);
/// Tests the colours that `lookup` makes of the pixels, unless that is null. An empty lookup gives 9001.
void ImgThreshold(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, ZC24 minimum, ZC24 maximum,
                  const ZColorLookup* lookup, ZBW8 outside = 0, ZBW8 inside = 255);

// Not available: both throw error 1037.

void ImgThreshold(const ZROI<ZBW8>* source, ZROI<ZBW1>* destination, unsigned int threshold,
                  float fraction = 0.5f);
void ImgThresholdAligned(const ZROI<ZBW8>* source, ZROI<ZBW1>* destination, unsigned int threshold,
                         float fraction = 0.5f);
