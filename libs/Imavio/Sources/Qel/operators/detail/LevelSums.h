#pragma once

#include "core/Errors.h"
#include "io/PlotVectors.h"

#include <array>
#include <cstdint>

namespace Zendrel::Imavio {

constexpr unsigned int kLevelCount = 256;
constexpr unsigned int kTopLevel = kLevelCount - 1;

/// The pixels of a run of grey levels.
struct LevelClass {
    std::uint64_t count = 0;
    std::uint64_t sum = 0;
    std::uint64_t sumOfSquares = 0;

    long double Mean() const { return static_cast<long double>(sum) / count; }
    /// The classes of least variance are those whose scores add up highest.
    long double Score() const { return static_cast<long double>(sum) * sum / count; }
};

/// Answers the sums of any run of a histogram's levels in constant time.
class LevelSums {
public:
    explicit LevelSums(const unsigned int* bins)
    {
        for (std::uint64_t level = 0; level < kLevelCount; ++level) {
            const LevelClass& before = below_[level];
            below_[level + 1] = {before.count + bins[level], before.sum + bins[level] * level,
                                 before.sumOfSquares + bins[level] * level * level};
        }
    }

    /// The levels from `first` up to, but not including, `end`.
    LevelClass operator()(unsigned int first, unsigned int end) const
    {
        const LevelClass& low = below_[first];
        const LevelClass& high = below_[end];
        return {high.count - low.count, high.sum - low.sum, high.sumOfSquares - low.sumOfSquares};
    }

    LevelClass All() const { return below_.back(); }

private:
    std::array<LevelClass, kLevelCount + 1> below_;
};

/// Clears the error code, or raises 1613 under `trace` for a histogram of another length.
inline bool HasAllLevels(const ZBWHistogramVector* histogram, const char* trace)
{
    if (histogram->GetNumElements() != kLevelCount) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, trace);
        return false;
    }
    ZOk();
    return true;
}

} // namespace Zendrel::Imavio
