#include "convolution/detail/TapPlan.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Zendrel::Imavio {
namespace {

using Wide = __int128;
using Weights = decltype(IntegerKernel::weights);

constexpr std::int64_t kLaneLimit = std::numeric_limits<std::int32_t>::max();

Wide Magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

Wide SumOfMagnitudes(const Weights& weights)
{
    return std::accumulate(weights.begin(), weights.end(), Wide{0},
                           [](Wide sum, Wide weight) { return sum + Magnitude(weight); });
}

bool FitsOnePass(const Weights& weights)
{
    return SumOfMagnitudes(weights) * kSampleBias <= kLaneLimit &&
           std::ranges::all_of(weights, [](Wide weight) { return Magnitude(weight) < kSampleBias; });
}

std::vector<TapPlan::Tap> PairUp(const Weights& weights, int side)
{
    std::vector<TapPlan::Tap> taps;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const auto left = static_cast<std::uint16_t>(weights[row * side + column]);
            if (left == 0)
                continue;
            const auto right =
                static_cast<std::uint16_t>(column + 1 < side ? weights[row * side + column + 1] : 0);
            taps.push_back({row, column++, right << 16 | left});
        }
    }
    return taps;
}

/// The weights as a column times a row, non-zero factors only; nothing when they are not such a product.
/// The row is the first non-zero kernel row over the largest common divisor of its weights, so that the
/// column comes out whole whenever one exists.
bool Factorize(const Weights& weights, int side, std::vector<TapPlan::Factor>& column,
               std::vector<TapPlan::Factor>& row)
{
    const auto at = [&](int r, int c) { return weights[r * side + c]; };
    int first = 0;
    while (first < side && std::all_of(&weights[first * side], &weights[first * side + side],
                                       [](std::int64_t weight) { return weight == 0; }))
        ++first;
    if (first == side)
        return false;

    std::int64_t divisor = 0;
    for (int c = 0; c < side; ++c)
        divisor = std::gcd(divisor, at(first, c));
    std::array<std::int64_t, IntegerKernel::kMaxSide> across{};
    int pivot = -1;
    for (int c = 0; c < side; ++c) {
        across[c] = at(first, c) / divisor;
        if (across[c] != 0 && pivot < 0)
            pivot = c;
    }
    for (int r = 0; r < side; ++r) {
        if (at(r, pivot) % across[pivot] != 0)
            return false;
        const std::int64_t down = at(r, pivot) / across[pivot];
        for (int c = 0; c < side; ++c) {
            if (at(r, c) != down * across[c])
                return false;
        }
        if (down != 0)
            column.push_back({r, static_cast<std::int32_t>(down)});
    }
    for (int c = 0; c < side; ++c) {
        if (across[c] != 0)
            row.push_back({c, static_cast<std::int32_t>(across[c])});
    }
    return true;
}

} // namespace

TapPlan::TapPlan(const IntegerKernel& source) : kernel(source), shift(source.shift)
{
    const Wide largestResult =
        (SumOfMagnitudes(kernel.weights) * 2 * kSampleBias >> kernel.shift) + Magnitude(kernel.offset);
    if (largestResult > kLaneLimit)
        return;
    const std::int64_t weightSum = std::reduce(kernel.weights.begin(), kernel.weights.end());
    constant = static_cast<std::int32_t>(kernel.offset + weightSum * (kSampleBias >> kernel.shift));

    Weights high = kernel.weights;
    Weights low{};
    if (!FitsOnePass(high) && shift >= kLowBits) {
        for (std::size_t i = 0; i < high.size(); ++i) {
            low[i] = high[i] % (1 << kLowBits);
            high[i] /= 1 << kLowBits;
        }
        shift -= kLowBits;
    }
    // The high parts and the low bytes must also fit a lane when they are added up.
    fitsVectors = FitsOnePass(high) && (SumOfMagnitudes(kernel.weights) >> kLowBits) < 2 * kSampleBias - 1;
    taps = PairUp(high, kernel.side);
    lowTaps = PairUp(low, kernel.side);

    // The factors are those of the high parts, which the shift above belongs to. A kernel of a single
    // row or column gains nothing from being split.
    isSeparable = fitsVectors && lowTaps.empty() && Factorize(high, kernel.side, columnFactors, rowFactors) &&
                  columnFactors.size() > 1 && rowFactors.size() > 1;
    if (!isSeparable) {
        columnFactors.clear();
        rowFactors.clear();
    }
}

std::uint16_t TapPlan::Evaluate(const SampleRows& rows, int x, bool absolute) const
{
    Wide sum = 0;
    for (int row = 0; row < kernel.side; ++row) {
        for (int column = 0; column < kernel.side; ++column)
            sum += Wide{kernel.weights[row * kernel.side + column]} * (rows[row][x + column] + kSampleBias);
    }
    const Wide result = (sum >> kernel.shift) + kernel.offset;
    return static_cast<std::uint16_t>(std::clamp<Wide>(absolute ? Magnitude(result) : result, 0, 0xFFFF));
}

} // namespace Zendrel::Imavio
