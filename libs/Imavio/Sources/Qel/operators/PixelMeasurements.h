// Statistics of the pixels of a whole ROI; its mask plays no part. Nothing is written to an image. A failure
// leaves the outputs as they were; the forms that answer a code answer the thread's code, 0 on success.
// Colour results come in the order C0, C1, C2.
#pragma once

#include "core/ROI.h"

/// Pixels below `low`, from `low` up to but not including `high`, and from `high` on.
short ImgPixelCount(const ZROI<ZBW8>* roi, ZBW8 low, ZBW8 high, int& below, int& between, int& above);
/// Pixels at or above the threshold.
short ImgArea(const ZROI<ZBW8>* roi, ZBW8 threshold, int& area);
short ImgAreaDoubleThreshold(const ZROI<ZBW8>* roi, ZBW8 low, ZBW8 high, int& area);

/// The average is the mean of the rows' averages. A ROI without pixels gives 1400.
short ImgPixelStat(const ZROI<ZBW8>* roi, ZBW8& minimum, ZBW8& maximum, float& average);
/// 0 for a ROI without pixels.
short ImgPixelMax(const ZROI<ZBW8>* roi, ZBW8& maximum);
/// 255 for a ROI without pixels.
short ImgPixelMin(const ZROI<ZBW8>* roi, ZBW8& minimum);

/// A ROI without pixels, or with a negative origin, gives 1400.
short ImgPixelAverage(const ZROI<ZBW8>* roi, float& average);
void ImgPixelAverage(const ZROI<ZC24>* roi, float& average0, float& average1, float& average2);

/// Population values. A ROI without pixels gives 1400.
void ImgPixelVariance(const ZROI<ZBW8>* roi, float& variance, float& average);
/// The variances of the components, the covariances of (C0, C1), (C1, C2) and (C2, C0), then the averages.
void ImgPixelVariance(const ZROI<ZC24>* roi, float& variance0, float& variance1, float& variance2,
                      float& covariance01, float& covariance12, float& covariance20, float& average0,
                      float& average1, float& average2);
short ImgPixelStdDev(const ZROI<ZBW8>* roi, float& standardDeviation, float& average);
/// As the variance, with deviations in place of variances and correlations in place of covariances
/// (0 where a component does not vary).
void ImgPixelStdDev(const ZROI<ZC24>* roi, float& deviation0, float& deviation1, float& deviation2,
                    float& correlation01, float& correlation12, float& correlation20, float& average0,
                    float& average1, float& average2);

/// The number of places where the two differ; 0 after a failure.
int ImgPixelCompare(const ZROI<ZBW8>* a, const ZROI<ZBW8>* b);
int ImgPixelCompare(const ZROI<ZC24>* a, const ZROI<ZC24>* b);
/// -1 after a failure: 1400 for a null pointer, 1037 for a ROI whose first pixel does not start a byte.
/// Leaves an earlier error code in place when it succeeds.
int ImgPixelCompare(const ZROI<ZBW1>* a, const ZROI<ZBW1>* b);
/// Throws a Zendrel::Imavio::Exception for operands without memory or of different sizes.
int ImgPixelCompareAligned(const ZROI<ZBW1>* a, const ZROI<ZBW1>* b);
