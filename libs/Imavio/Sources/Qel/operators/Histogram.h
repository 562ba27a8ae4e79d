// Histograms of gray levels: bin v counts the pixels of value v.
#pragma once

#include "core/ROI.h"

class ZBWHistogramVector;
class ZVector;

/// Gives the vector 256 bins and counts the pixels of the ROI, or of its mask.
void ImgHistogram(const ZROI<ZBW8>* source, ZBWHistogramVector* histogram);
/// Gives the vector the histogram layout and counts every pixel of the ROI; the mask plays no part.
/// Answers the code: 1400 without pixel memory, 1601 without vector memory.
short ImgHistogram(const ZROI<ZBW8>* source, ZVector* histogram);

/// Counts the bit field of `numberOfBits` bits whose top bit is `mostSignificantBit` (1013 past the pixel,
/// 1014 for more bits than that), into 2^numberOfBits bins (1303 for too many). With `saturate`, a pixel
/// with a bit above the field goes into the last bin; without, it is not counted.
void ImgHistogram(const ZROI<ZBW16>* source, ZBWHistogramVector* histogram, unsigned int mostSignificantBit,
                  unsigned int numberOfBits, int saturate);
void ImgHistogram(const ZROI<ZBW32>* source, ZBWHistogramVector* histogram, unsigned int mostSignificantBit,
                  unsigned int numberOfBits, int saturate);

/// Bin i of the destination counts the pixels up to level i of the source.
void ImgCumulateHistogram(const ZBWHistogramVector* source, ZBWHistogramVector* destination);
