#pragma once

#include "core/ROI.h"

class ZBWHistogramVector;

/// Gives the vector 256 bins and counts the pixels of the ROI, or of its mask.
void ImgHistogram(const ZROI<ZBW8>* source, ZBWHistogramVector* histogram);
