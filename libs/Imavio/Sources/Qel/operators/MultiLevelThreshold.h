// The exact partition of a histogram of 256 bins into any number of regions of least variance.
//
// Each function answers the residue, the root of the mean variance within the regions, or -1 after a
// failure: 1613 for another number of bins or no pixels, 1012 for no regions, and 32767 for more regions
// than occupied levels.
#pragma once

#include "core/Pixels.h"
#include "core/UtilsVector.h"

class ZBWHistogramVector;

struct ZRegionDescriptor {
    int m_n32FirstLevel;
    int m_n32LastLevel;
    float m_f32Mean;
    float m_f32Variance;
    int m_n32PixelCount;
};

struct ZLabelisationDescriptor {
    Zendrel::Imavio::Utils::Vector<ZRegionDescriptor> m_Regions;
    float m_f32Residue = 0;
};

float ImgMultiLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, unsigned int regionCount,
                                        Zendrel::Imavio::Utils::Vector<ZRegionDescriptor>& regions);

/// Gives the first level of each region but the lowest, or none after a failure.
float ImgMultiLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, unsigned int thresholdCount,
                                        Zendrel::Imavio::Utils::Vector<ZBW8>& thresholds);

/// Gives the partitions into 2, 3 ... `regionCount` regions, and answers the last one's residue (0 for none).
float ImgAllMultiLevelsMinResidueThreshold(
    const ZBWHistogramVector* histogram, unsigned int regionCount,
    Zendrel::Imavio::Utils::Vector<ZLabelisationDescriptor>& partitions);
