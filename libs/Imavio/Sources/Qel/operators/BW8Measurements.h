// Measurements of 8-bit gray ROIs. Those that say so visit only the pixels of the ROI's mask when it has
// one. Coordinates count from the ROI's pixel (0, 0). Each operand needs pixel memory (1400); a failure
// writes no result, and the forms that answer a value answer 0 (ImgMinimum 255).
#pragma once

#include "core/Image.h"

class ZBW8Vector;

/// Sizes the correlogram to 256 × 256 and counts in column a, row 255 - b the places where the first ROI
/// holds a and the second b. The counters stop at the largest value of their type.
void ImgCorrelogram(const ZROI<ZBW8>* first, const ZROI<ZBW8>* second, ZImage<ZBW8>* correlogram);
void ImgCorrelogram(const ZROI<ZBW8>* first, const ZROI<ZBW8>* second, ZImage<ZBW16>* correlogram);

/// Fits y ≈ slope × x + intercept over the pairs of pixels, without those where either is 0 or 255 when
/// `excludeSaturated` is set. No pair gives 1051 and writes nothing; x without spread gives 1051 with slope
/// 0, intercept the mean of y and correlation 0.
void ImgLinearRegression(const ZROI<ZBW8>* x, const ZROI<ZBW8>* y, float& slope, float& intercept,
                         float& correlation, int excludeSaturated);

/// The pixels of the ROI, or of its mask.
unsigned int ImgArea(const ZROI<ZBW8>* roi);
/// The pixels above the threshold, of the ROI or its mask.
unsigned int ImgArea(const ZROI<ZBW8>* roi, unsigned int threshold);
/// The mean level of the ROI or its mask; the number of its pixels into `count` unless that is null.
float ImgAverage(const ZROI<ZBW8>* roi, unsigned int* count = nullptr);

/// The mean column and row of the pixels at or above the threshold, of the ROI or its mask; (0, 0) when
/// there are none.
void ImgGravityCenter(const ZROI<ZBW8>* roi, unsigned int threshold, float& x, float& y);
/// The mean column and row, each pixel weighted by its level, or by `weights` at its level (256 entries,
/// else 1613).
void ImgCentroid(const ZROI<ZBW8>* roi, float& x, float& y, const ZBW8Vector* weights = nullptr);

/// The second-order central moments of the pixels at or above the threshold, of the ROI or its mask; their
/// mean position and number where the pointers are not null. Without such pixels nothing is written, and
/// that is no error.
void ImgInertia(const ZROI<ZBW8>* roi, unsigned int threshold, float& mxx, float& mxy, float& myy,
                float* x = nullptr, float* y = nullptr, unsigned int* count = nullptr);
/// The same with each pixel weighted by its level, or by `weights` at its level (256 entries, else 1613).
void ImgInertia(const ZROI<ZBW8>* roi, float& mxx, float& mxy, float& myy, float* x, float* y,
                unsigned int* weight, const ZBW8Vector* weights);

/// 255 for a mask without pixels.
unsigned int ImgMinimum(const ZROI<ZBW8>* roi);
/// 0 for a mask without pixels.
unsigned int ImgMaximum(const ZROI<ZBW8>* roi);

/// The population variance of the levels of the ROI or its mask, through its histogram; 1051 without pixels.
float ImgVariance(const ZROI<ZBW8>* roi, float* mean = nullptr, unsigned int* integerMean = nullptr);
