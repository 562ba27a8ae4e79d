#include "operators/MultiLevelThreshold.h"

#include "core/Math.h"
#include "operators/detail/LevelSums.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zendrel::Imavio;

namespace {

constexpr float kFailedResidue = -1;

/// The best partitions of a histogram into up to a given number of regions, by dynamic programming: the
/// best way to cut the levels from r upwards k times is one region followed by the best k - 1 cuts.
class Partitions {
public:
    /// The histogram must have at least `regionCount` occupied levels.
    Partitions(const unsigned int* bins, unsigned int regionCount) : sums_(bins), best_(regionCount)
    {
        while (bins[lowest_] == 0)
            ++lowest_;
        while (bins[end_ - 1] == 0)
            --end_;

        for (unsigned int first = lowest_; first < end_; ++first)
            best_[0][first] = {RegionScore(first, end_), end_};
        for (unsigned int cuts = 1; cuts < regionCount; ++cuts) {
            for (unsigned int first = lowest_; first + cuts < end_; ++first)
                best_[cuts][first] = ChooseFirstCut(first, cuts);
        }
    }

    ZLabelisationDescriptor Describe(unsigned int regionCount) const
    {
        ZLabelisationDescriptor partition;
        unsigned int first = lowest_;
        for (unsigned int cuts = regionCount; cuts-- > 0;) {
            const unsigned int end = best_[cuts][first].end;
            partition.m_Regions.Add(DescribeRegion(first, end));
            first = end;
        }
        // Scores are kept in single precision, which can leave a perfect partition just below 0.
        const LevelClass all = sums_.All();
        const double spread = static_cast<double>(all.sumOfSquares) - best_[regionCount - 1][lowest_].score;
        partition.m_f32Residue =
            static_cast<float>(std::sqrt(std::max(spread, 0.0) / static_cast<float>(all.count)));
        return partition;
    }

private:
    static constexpr float kImpossible = -1;

    struct Choice {
        float score = kImpossible;
        unsigned int end = 0; ///< Of the first region.
    };

    float RegionScore(unsigned int first, unsigned int end) const
    {
        const LevelClass region = sums_(first, end);
        return region.count ? static_cast<float>(region.Score()) : kImpossible;
    }

    Choice ChooseFirstCut(unsigned int first, unsigned int cuts) const
    {
        Choice best;
        for (unsigned int cut = first + 1; cut + cuts <= end_; ++cut) {
            const float head = RegionScore(first, cut);
            const float tail = best_[cuts - 1][cut].score;
            if (head >= 0 && tail >= 0 && head + tail > best.score)
                best = {head + tail, cut};
        }
        return best;
    }

    ZRegionDescriptor DescribeRegion(unsigned int first, unsigned int end) const
    {
        const LevelClass region = sums_(first, end);
        const long double variance = (region.sumOfSquares - region.Score()) / region.count;
        return {static_cast<int>(first), static_cast<int>(end - 1), static_cast<float>(region.Mean()),
                static_cast<float>(variance), Math::Saturate<int>(region.count)};
    }

    LevelSums sums_;
    unsigned int lowest_ = 0;
    unsigned int end_ = kLevelCount;
    std::vector<std::array<Choice, kLevelCount>> best_; ///< By number of cuts, then by first level.
};

bool CanPartition(const ZBWHistogramVector* histogram, unsigned int regionCount, const char* trace)
{
    if (!HasAllLevels(histogram, trace))
        return false;
    const auto occupiedLevels =
        std::count_if(histogram->begin(), histogram->end(), [](unsigned int count) { return count != 0; });
    if (occupiedLevels == 0)
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, trace);
    else if (regionCount == 0)
        ZRaiseError(Z_ERROR_PARAMETER_2_OUT_OF_RANGE, trace);
    else if (regionCount > occupiedLevels)
        ZRaiseError(Z_ERROR_INTERNAL, trace);
    return ZGetError() == Z_OK;
}

} // namespace

float ImgMultiLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, unsigned int regionCount,
                                        Utils::Vector<ZRegionDescriptor>& regions)
{
    if (!CanPartition(histogram, regionCount, "ImgMultiLevelsMinResidueThreshold"))
        return kFailedResidue;
    ZLabelisationDescriptor partition =
        Partitions(histogram->GetDataPtr(), regionCount).Describe(regionCount);
    regions = std::move(partition.m_Regions);
    return partition.m_f32Residue;
}

float ImgMultiLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, unsigned int thresholdCount,
                                        Utils::Vector<ZBW8>& thresholds)
{
    Utils::Vector<ZRegionDescriptor> regions;
    const float residue = ImgMultiLevelsMinResidueThreshold(histogram, thresholdCount + 1, regions);
    thresholds.Clear();
    for (int region = 1; region < regions.NbItems(); ++region)
        thresholds.Add(static_cast<std::uint8_t>(regions[region].m_n32FirstLevel));
    return residue;
}

float ImgAllMultiLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, unsigned int regionCount,
                                           Utils::Vector<ZLabelisationDescriptor>& partitions)
{
    if (!CanPartition(histogram, regionCount, "ImgAllMultiLevelsMinResidueThreshold"))
        return kFailedResidue;
    const Partitions best(histogram->GetDataPtr(), regionCount);
    partitions.Clear();
    for (unsigned int count = 2; count <= regionCount; ++count)
        partitions.Add(best.Describe(count));
    return regionCount > 1 ? partitions[partitions.NbItems() - 1].m_f32Residue : 0;
}
