// What a gray-level histogram tells: its features, its moments and its shape, and the equalisation of an
// image through it. Ranges of bins include both ends.
#pragma once

#include "core/ROI.h"

class ZVector;
class ZBWHistogramVector;
class ZBW8Vector;

enum IMG_HISTOGRAM_FEATURE : std::int32_t {
    IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_VALUE = 0,
    IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_COUNT = 1,
    IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_VALUE = 2, ///< Of the bins that are not empty.
    IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_COUNT = 3, ///< All bits set when every bin is empty.
    IMG_HISTOGRAM_FEATURE_SMALLEST_PIXEL_VALUE = 4,       ///< last + 1 when every bin is empty.
    IMG_HISTOGRAM_FEATURE_GREATEST_PIXEL_VALUE = 5,       ///< first - 1 when every bin is empty.
    IMG_HISTOGRAM_FEATURE_PIXEL_COUNT = 6,
    IMG_HISTOGRAM_FEATURE_AVERAGE_PIXEL_VALUE = 7,
    IMG_HISTOGRAM_FEATURE_STANDARD_DEVIATION = 8,
};

/// Gives the table the entries that spread the levels evenly: (pixels below i) × 256 / all, at most 255.
/// The histogram must have the histogram layout (1603); an empty one gives 1051.
void ImgSetupEqualize(ZVector* histogram, ZVector* table);
/// The same with 255 in place of 256. The histogram must have 256 bins (1613).
void ImgSetupEqualize(const ZBWHistogramVector* histogram, ZBW8Vector* table);
/// Maps the image through the table of its own histogram (of its mask, when it has one).
void ImgEqualize(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination);

/// Features 0 to 6 of bins `first` to `last` of a histogram in the histogram layout (1602). The range must
/// lie within the 256 bins (1013, 1014); another feature gives 1007. Answers the code.
short ImgAnalyseHistogram(ZVector* histogram, int first, int last, int feature, int& result);
/// Features 7 and 8.
short ImgAnalyseHistogram(ZVector* histogram, int first, int last, int feature, float& result);
/// Any feature, as a float; 0 after a failure: 1613 without 256 bins, 1013, 1014 or 1007 for a bad range
/// or feature.
float ImgAnalyseHistogram(const ZBWHistogramVector* histogram, IMG_HISTOGRAM_FEATURE feature, int first,
                          int last);

void AnalyseHistogramMostFrequentPixel(const unsigned int* bins, int first, int last, int* value, int* count);
void AnalyseHistogramLeastFrequentPixel(const unsigned int* bins, int first, int last, int* value,
                                        int* count);
void AnalyseHistogramSmallestPixelValue(const unsigned int* bins, int first, int last, int* value);
void AnalyseHistogramGreatestPixelValue(const unsigned int* bins, int first, int last, int* value);
void AnalyseHistogramPixelCount(const unsigned int* bins, int first, int last, int& count);
/// The mean index weighted by the bins; 0 when they are all 0.
void AnalyseHistogramAveragePixelValue(const unsigned int* bins, int first, int last, float& average);
void AnalyseHistogramStDevPixelValue(const unsigned int* bins, int first, int last, float& deviation);

// Raw moments Σ p^k h / Σ h and centred moments of a histogram of 256 bins (1613). These leave the error
// code alone unless they fail: 1014 for a last bin above 255, 1051 for a range without pixels.
void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, unsigned int first = 0,
                         unsigned int last = 255);
void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, float& m2, unsigned int first = 0,
                         unsigned int last = 255);
void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, float& m2, float& m3,
                         unsigned int first = 0, unsigned int last = 255);
void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, float& m2, float& m3, float& m4,
                         unsigned int first = 0, unsigned int last = 255);
void ImgHistogramCenteredMoments(const ZBWHistogramVector* histogram, float& mean, float& c2,
                                 unsigned int first = 0, unsigned int last = 255);
void ImgHistogramCenteredMoments(const ZBWHistogramVector* histogram, float& mean, float& c2, float& c3,
                                 unsigned int first = 0, unsigned int last = 255);
void ImgHistogramCenteredMoments(const ZBWHistogramVector* histogram, float& mean, float& c2, float& c3,
                                 float& c4, unsigned int first = 0, unsigned int last = 255);

// Population values; 0 after a failure.
float ImgHistogramMean(const ZBWHistogramVector* histogram, unsigned int first = 0, unsigned int last = 255);
float ImgHistogramVariance(const ZBWHistogramVector* histogram, float& mean, unsigned int first = 0,
                           unsigned int last = 255);
float ImgHistogramStandardDeviation(const ZBWHistogramVector* histogram, float& mean, unsigned int first = 0,
                                    unsigned int last = 255);
float ImgHistogramSkewness(const ZBWHistogramVector* histogram, float& mean, float& variance,
                           unsigned int first = 0, unsigned int last = 255);
/// Less 3, so 0 for a normal distribution.
float ImgHistogramKurtosis(const ZBWHistogramVector* histogram, float& mean, float& variance, float& skewness,
                           unsigned int first = 0, unsigned int last = 255);
