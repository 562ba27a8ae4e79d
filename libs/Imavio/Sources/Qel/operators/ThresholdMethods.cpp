#include "operators/ThresholdMethods.h"

#include "core/Math.h"
#include "io/UntypedVector.h"
#include "operators/detail/LevelSums.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Zendrel::Imavio;

namespace {

constexpr float kFailedResidue = -1;

struct Split {
    unsigned int level = 0;
    LevelClass lower;
    LevelClass upper;
};

/// The levels `first` to `last` of a histogram.
struct LevelRange {
    LevelRange(const unsigned int* bins, unsigned int first = 0, unsigned int last = kTopLevel)
        : bins(bins), sums(bins), first(first), last(last)
    {
    }

    Split SplitAt(unsigned int level) const { return {level, sums(first, level), sums(level, last + 1)}; }
    LevelClass All() const { return sums(first, last + 1); }

    const unsigned int* bins;
    LevelSums sums;
    unsigned int first;
    unsigned int last;
};

/// The lowest split into two occupied classes whose merit is highest, if that is above `toBeat`.
/// `merit` sees the splits in rising order; merits are compared as the type of `toBeat`.
template <class Number, class Merit>
std::optional<Split> FindBestSplit(const LevelRange& range, Number toBeat, Merit merit)
{
    std::optional<Split> best;
    for (unsigned int level = range.first; level <= range.last; ++level) {
        const Split split = range.SplitAt(level);
        if (split.lower.count == 0 || split.upper.count == 0)
            continue;
        if (const auto value = static_cast<Number>(merit(split)); value > toBeat) {
            toBeat = value;
            best = split;
        }
    }
    return best;
}

long double ScoreOf(const Split& split)
{
    return split.lower.Score() + split.upper.Score();
}

double ClosenessToMidpoint(const Split& split)
{
    return -std::abs(static_cast<double>(0.5L * split.lower.Mean() + 0.5L * split.upper.Mean()) -
                     split.level);
}

/// The entropies of the two classes added up, for splits that come in rising order.
class EntropyMerit {
public:
    explicit EntropyMerit(const LevelRange& range) : bins_(range.bins), next_(range.first)
    {
        for (unsigned int level = range.first; level <= range.last; ++level)
            upper_ += Term(level);
    }

    /// The entropy of the whole range; ask before the first split.
    float Unsplit(const LevelClass& all) const { return static_cast<float>(Entropy(upper_, all)); }

    double operator()(const Split& split)
    {
        for (; next_ < split.level; ++next_) {
            lower_ += Term(next_);
            upper_ -= Term(next_);
        }
        return Entropy(lower_, split.lower) + Entropy(upper_, split.upper);
    }

private:
    float Term(unsigned int level) const
    {
        const auto count = static_cast<float>(bins_[level]);
        return count > 0 ? count * std::log(count) : 0;
    }

    static double Entropy(float terms, const LevelClass& pixels)
    {
        return std::log(static_cast<float>(pixels.count)) - terms / static_cast<double>(pixels.count);
    }

    const unsigned int* bins_;
    unsigned int next_;
    float lower_ = 0;
    float upper_ = 0;
};

/// The highest split that puts the picture nearest to black and white. The classes' sums are their errors.
Split FindLeastError(const LevelRange& range, bool squared)
{
    constexpr std::uint64_t kWhite = kTopLevel;
    Split best;
    std::uint64_t leastError = std::numeric_limits<std::uint64_t>::max();
    for (unsigned int level = range.first; level <= range.last; ++level) {
        auto [end, lower, upper] = range.SplitAt(level + 1);
        if (squared) {
            lower.sum = lower.sumOfSquares;
            upper.sum = kWhite * kWhite * upper.count + upper.sumOfSquares - 2 * kWhite * upper.sum;
        } else {
            upper.sum = kWhite * upper.count - upper.sum;
        }
        if (lower.sum + upper.sum <= leastError) {
            leastError = lower.sum + upper.sum;
            best = {level, lower, upper};
        }
    }
    return best;
}

std::uint64_t FractionOf(const LevelClass& pixels, float fraction)
{
    return Math::Saturate<std::uint64_t>(static_cast<double>(pixels.count) * fraction);
}

Split FindRelative(const LevelRange& range, float fraction)
{
    const std::uint64_t allowedBelow = FractionOf(range.All(), fraction);
    unsigned int level = range.last + 1;
    while (range.sums(range.first, level).count > allowedBelow)
        --level;
    return range.SplitAt(level);
}

Split FindSplit(const LevelRange& range, unsigned int levelOrMode, float fraction)
{
    const auto best = [&](auto merit) {
        return FindBestSplit(range, std::numeric_limits<float>::lowest(), merit).value_or(Split{});
    };
    switch (static_cast<int>(levelOrMode)) {
    case IMG_THRESHOLD_MIN_SQUARED_ERROR: return FindLeastError(range, true);
    case IMG_THRESHOLD_MIN_ABSOLUTE_ERROR: return FindLeastError(range, false);
    case IMG_THRESHOLD_ISODATA: return best(ClosenessToMidpoint);
    case IMG_THRESHOLD_MAX_ENTROPY: return best(EntropyMerit(range));
    case IMG_THRESHOLD_MIN_RESIDUE: return best(ScoreOf);
    case IMG_THRESHOLD_RELATIVE: return FindRelative(range, fraction);
    default: return range.SplitAt(levelOrMode);
    }
}

/// `minimumError` is the code of the argument `minimum`; that of `maximum` is the next one.
Z_ERRORS CheckRange(unsigned int minimum, unsigned int maximum, Z_ERRORS minimumError)
{
    if (minimum > kTopLevel)
        return minimumError;
    if (maximum > kTopLevel)
        return static_cast<Z_ERRORS>(minimumError + 1);
    return minimum < maximum ? Z_OK : Z_ERROR_PARAMETERS_OUT_OF_RANGE;
}

Z_ERRORS CheckLevelOrMode(unsigned int levelOrMode, float fraction, unsigned int minimum,
                          unsigned int maximum)
{
    const int mode = static_cast<int>(levelOrMode);
    if (mode == IMG_THRESHOLD_RELATIVE)
        return fraction >= 0 && fraction <= 1 ? Z_OK : Z_ERROR_PARAMETER_5_OUT_OF_RANGE;
    if (mode >= IMG_THRESHOLD_MIN_SQUARED_ERROR && mode <= IMG_THRESHOLD_MIN_RESIDUE)
        return Z_OK;
    return levelOrMode >= minimum && levelOrMode <= maximum ? Z_OK : Z_ERROR_PARAMETER_2_OUT_OF_RANGE;
}

unsigned int Midpoint(unsigned int minimum, unsigned int maximum)
{
    return (minimum + maximum + 1) / 2;
}

unsigned int IterateIsodata(const LevelRange& range)
{
    constexpr int kMaxRounds = 16;
    unsigned int level = Midpoint(range.first, range.last);
    for (int round = 0; round < kMaxRounds; ++round) {
        const auto [end, lower, upper] = range.SplitAt(level + 1);
        const std::uint64_t lowerMean = lower.count ? lower.sum / lower.count : (range.first + level) / 2;
        const std::uint64_t upperMean = upper.count ? upper.sum / upper.count : Midpoint(level, range.last);
        const auto next = static_cast<unsigned int>((lowerMean + upperMean) / 2);
        if (next == level)
            break;
        level = next;
    }
    return level;
}

ZBW8 Report(const std::optional<Split>& split, float& averageBelow, float& averageAbove)
{
    if (!split)
        return 0;
    averageBelow = static_cast<float>(split->lower.Mean());
    averageAbove = static_cast<float>(split->upper.Mean());
    return static_cast<std::uint8_t>(split->level);
}

float Residue(const LevelClass& all, long double score)
{
    // The rounding of the squares can leave a perfect split just below 0.
    const long double spread = std::max(static_cast<float>(all.sumOfSquares) - score, 0.0L);
    return all.count ? static_cast<float>(std::sqrt(spread / static_cast<float>(all.count))) : 0;
}

} // namespace

void ImgHistogramThreshold(const ZBWHistogramVector* histogram, unsigned int& threshold, float& averageBelow,
                           float& averageAbove, float fraction, unsigned int minimum, unsigned int maximum)
{
    constexpr char kTrace[] = "ImgHistogramThreshold";
    if (!HasAllLevels(histogram, kTrace))
        return;
    Z_ERRORS error = CheckRange(minimum, maximum, Z_ERROR_PARAMETER_5_OUT_OF_RANGE);
    if (error == Z_OK)
        error = CheckLevelOrMode(threshold, fraction, minimum, maximum);
    if (error != Z_OK) {
        ZRaiseError(error, kTrace);
        return;
    }

    const Split split = FindSplit({histogram->GetDataPtr(), minimum, maximum}, threshold, fraction);
    threshold = split.level;
    averageBelow = static_cast<float>(split.lower.count ? split.lower.Mean() : minimum);
    averageAbove = static_cast<float>(split.upper.count ? split.upper.Mean() : maximum + 1);
}

ZBW8 ImgIsodataThreshold(const ZBWHistogramVector* histogram, unsigned int minimum, unsigned int maximum)
{
    constexpr char kTrace[] = "ImgIsodataThreshold ( ZBWHistogramVector)";
    if (!HasAllLevels(histogram, kTrace) ||
        ZRaiseError(CheckRange(minimum, maximum, Z_ERROR_PARAMETER_2_OUT_OF_RANGE), kTrace) != Z_OK)
        return 0;
    return static_cast<std::uint8_t>(IterateIsodata({histogram->GetDataPtr(), minimum, maximum}));
}

unsigned int ImgIsodataThreshold(ZVector* histogram, unsigned int minimum, unsigned int maximum)
{
    constexpr char kTrace[] = "ImgIsodataThreshold ( ZVector)";
    if (ZRaiseError(CheckRange(minimum, maximum, Z_ERROR_PARAMETER_2_OUT_OF_RANGE), kTrace) != Z_OK)
        return 0;

    const bool isHistogram = histogram->IsSameVectType(ZVector::kHistogram);
    const auto* bins = static_cast<const unsigned int*>(histogram->GetDataPtr());
    if (!isHistogram || !bins) {
        ZRaiseError(isHistogram ? Z_ERROR_NO_VECTOR_MEMORY : Z_ERROR_INVALID_VECTOR_TYPE, kTrace);
        return Midpoint(minimum, maximum);
    }
    return IterateIsodata({bins, minimum, maximum});
}

void ImgRelativeThreshold(const ZBWHistogramVector* histogram, float fraction, ZBW8& threshold)
{
    if (!HasAllLevels(histogram, "ImgRelativeThreshold ( ZBWHistogramVector)"))
        return;
    const LevelSums sums(histogram->GetDataPtr());
    const std::uint64_t wantedBelow = FractionOf(sums.All(), fraction);
    std::uint8_t level = 0;
    while (level < kTopLevel && sums(0, level).count < wantedBelow)
        ++level;
    threshold = level;
}

ZBW8 ImgMinResidueThreshold(const ZBWHistogramVector* histogram, float& averageBelow, float& averageAbove)
{
    if (!HasAllLevels(histogram, "ImgMinResidueThreshold"))
        return 0;
    const LevelRange range(histogram->GetDataPtr());
    return Report(FindBestSplit(range, range.All().Score(), ScoreOf), averageBelow, averageAbove);
}

ZBW8 ImgMaxEntropyThreshold(const ZBWHistogramVector* histogram, float& averageBelow, float& averageAbove)
{
    if (!HasAllLevels(histogram, "ImgMaxEntropyThreshold"))
        return 0;
    const LevelRange range(histogram->GetDataPtr());
    const EntropyMerit entropy(range);
    return Report(FindBestSplit(range, entropy.Unsplit(range.All()), entropy), averageBelow, averageAbove);
}

float ImgTwoLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, ZBW8& threshold,
                                      float& averageBelow, float& averageAbove)
{
    if (!HasAllLevels(histogram, "ImgTwoLevelsMinResidueThreshold"))
        return kFailedResidue;
    const LevelRange range(histogram->GetDataPtr());
    const std::optional<Split> split = FindBestSplit(range, range.All().Score(), ScoreOf);
    threshold = Report(split, averageBelow, averageAbove);
    return Residue(range.All(), split ? ScoreOf(*split) : range.All().Score());
}

float ImgThreeLevelsMinResidueThreshold(const ZBWHistogramVector* histogram, ZBW8& firstThreshold,
                                        ZBW8& secondThreshold, float& averageBelow, float& averageBetween,
                                        float& averageAbove)
{
    if (!HasAllLevels(histogram, "ImgThreeLevelsMinResidueThreshold"))
        return kFailedResidue;
    LevelRange rest(histogram->GetDataPtr());
    const LevelClass all = rest.All();
    auto bestScore = static_cast<float>(all.Score());
    firstThreshold = secondThreshold = 0;

    for (rest.first = 1; rest.first <= kTopLevel; ++rest.first) {
        const LevelClass lowest = rest.sums(0, rest.first);
        if (lowest.count == 0)
            continue;
        const auto score = [&](const Split& split) { return lowest.Score() + ScoreOf(split); };
        if (const std::optional<Split> split = FindBestSplit(rest, bestScore, score)) {
            bestScore = static_cast<float>(score(*split));
            firstThreshold = static_cast<std::uint8_t>(rest.first);
            averageBelow = static_cast<float>(lowest.Mean());
            secondThreshold = Report(split, averageBetween, averageAbove);
        }
    }
    return Residue(all, bestScore);
}
