// Ways to choose grey-level thresholds from a histogram of 256 bins (any other count is error 1613).
//
// Unless a method says otherwise, a threshold is the first level of the upper class. A residue is the
// root of the mean variance within the classes; it is -1 after a failure.
#pragma once

#include "core/Pixels.h"

class ZBWHistogramVector;
class ZVector;

/// The automatic methods. Where a threshold argument takes one, the values 0 to 255 stand for themselves.
enum IMG_THRESHOLD_MODES : std::int32_t {
    /// These two are nearest to the picture in black and white. They answer the last level of the lower
    /// class, and their averages are those of the error.
    IMG_THRESHOLD_MIN_SQUARED_ERROR = -8,
    IMG_THRESHOLD_MIN_ABSOLUTE_ERROR = -7,
    IMG_THRESHOLD_ISODATA = -6, ///< Halfway between the averages of the two classes.
    IMG_THRESHOLD_MAX_ENTROPY = -5,
    IMG_THRESHOLD_MIN_RESIDUE = -4,
    IMG_THRESHOLD_RELATIVE = -3, ///< At most a given fraction of the pixels lies below.
};

/// Replaces `threshold`, a level or a mode, by the level chosen among the bins `minimum` to `maximum`.
/// The relative mode may answer `maximum` + 1. A failure changes no output.
void ImgHistogramThreshold(const ZBWHistogramVector* histogram, unsigned int& threshold, float& averageBelow,
                           float& averageAbove, float fraction = 0.5f, unsigned int minimum = 0,
                           unsigned int maximum = 255);

/// Iterates towards the level halfway between the class averages; the lower class includes that level.
ZBW8 ImgIsodataThreshold(const ZBWHistogramVector* histogram, unsigned int minimum = 0,
                         unsigned int maximum = 255);
unsigned int ImgIsodataThreshold(ZVector* histogram, unsigned int minimum = 0, unsigned int maximum = 255);

/// The lowest level, at most 255, below which at least `fraction` of the pixels lie.
void ImgRelativeThreshold(const ZBWHistogramVector* histogram, float fraction, ZBW8& threshold);

// Where no split does better than none, these four give thresholds of 0 and leave the averages alone.

ZBW8 ImgMinResidueThreshold(const ZBWHistogramVector* histogram, float& averageBelow, float& averageAbove);
ZBW8 ImgMaxEntropyThreshold(const ZBWHistogramVector* histogram, float& averageBelow, float& averageAbove);
float ImgTwoLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, ZBW8& threshold,
                                      float& averageBelow, float& averageAbove);
float ImgThreeLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, ZBW8& firstThreshold,
                                        ZBW8& secondThreshold, float& averageBelow, float& averageBetween,
                                        float& averageAbove);
