// Measurements of 16-bit gray ROIs. Coordinates count from the ROI's pixel (0, 0). Results are written only
// when the checks pass: each operand needs pixel memory (1400).
#pragma once

#include "core/ROI.h"

/// Pixels below `low`, from `low` up to but not including `high`, and from `high` on.
void ImgPixelCount(const ZROI<ZBW16>* roi, ZBW16 low, ZBW16 high, int& below, int& between, int& above);
void ImgAreaDoubleThreshold(const ZROI<ZBW16>* roi, ZBW16 low, ZBW16 high, int& area);
/// Pixels at or above the threshold.
void ImgArea(const ZROI<ZBW16>* roi, ZBW16 threshold, int& area);

// Over the pixels at or above the threshold: their number and their sums of x, y, x², xy, y².
void ImgBinaryMoments(const ZROI<ZBW16>* roi, unsigned int threshold, float& m0, float& mx, float& my);
void ImgBinaryMoments(const ZROI<ZBW16>* roi, unsigned int threshold, float& m0, float& mx, float& my,
                      float& mxx, float& mxy, float& myy);

// Each pixel weighted by its value P: ΣP, ΣxP, ΣyP, then the higher powers of x and y in the order
// x², xy, y²; x³, x²y, xy², y³; x⁴, x³y, x²y², xy³, y⁴.
void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my);
void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                        float& myy);
void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                        float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy);
void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                        float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy, float& mxxxx,
                        float& mxxxy, float& mxxyy, float& mxyyy, float& myyyy);
void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my);
void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                       float& myy);
void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                       float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy);
void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                       float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy, float& mxxxx,
                       float& mxxxy, float& mxxyy, float& mxyyy, float& myyyy);

/// The mean column and row of the pixels at or above the threshold, within the mask when there is one;
/// (0, 0) when there are none.
void ImgGravityCenter(const ZROI<ZBW16>* roi, unsigned int threshold, float& x, float& y);

/// A ROI without pixels gives 1400.
void ImgPixelAverage(const ZROI<ZBW16>* roi, float& average);
/// The number of places where the two differ (1403 for another size); 0 after a failure.
int ImgPixelCompare(const ZROI<ZBW16>* a, const ZROI<ZBW16>* b);
/// 0 for a ROI without pixels.
void ImgPixelMax(const ZROI<ZBW16>* roi, ZBW16& maximum);
/// 65535 for a ROI without pixels.
void ImgPixelMin(const ZROI<ZBW16>* roi, ZBW16& minimum);
/// The average is the mean of the rows' averages. A ROI without pixels gives 1400.
void ImgPixelStat(const ZROI<ZBW16>* roi, ZBW16& minimum, ZBW16& maximum, float& average);
/// Population values. A ROI without pixels gives 1400.
void ImgPixelVariance(const ZROI<ZBW16>* roi, float& variance, float& mean);
void ImgPixelStdDev(const ZROI<ZBW16>* roi, float& deviation, float& mean);

/// Each pixel becomes the standard deviation of the window of (2 halfWidth + 1) by (2 halfHeight + 1)
/// pixels around it, the border repeated outward. Source and destination are distinct images of one size.
void ImgLocalDeviation(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfWidth,
                       unsigned int halfHeight);
