#pragma once

#include "convolution/detail/IntegerFilter.h"

#include <vector>

namespace Zendrel::Imavio {

/// Vector units multiply signed 16-bit numbers, so the engine's samples are levels less this.
constexpr int kSampleBias = 32768;

/// The rows under a kernel, as RowWindow gives them.
using SampleRows = std::array<const std::int16_t*, IntegerKernel::kMaxSide>;

/// An IntegerKernel as products of 16-bit numbers whose sums fit 32 bits. Weights too large for that are
/// split into a high part and a low byte, which are summed apart.
struct TapPlan {
    static constexpr int kLowBits = 8;

    /// Two neighbouring weights of a row.
    struct Tap {
        int row;
        int column;
        std::int32_t weights; ///< The left one in the low half.
    };

    explicit TapPlan(const IntegerKernel& kernel);

    /// The result for pixel x, in arithmetic wide enough for any kernel.
    std::uint16_t Evaluate(const SampleRows& rows, int x, bool absolute) const;

    /// One weight of a factor of a separable kernel.
    struct Factor {
        int offset; ///< The kernel row of a column weight, the kernel column of a row weight.
        std::int32_t weight;
    };

    IntegerKernel kernel;
    bool fitsVectors = false; ///< The rest means nothing unless this is set.
    std::vector<Tap> taps;
    std::vector<Tap> lowTaps;
    int shift = 0;
    std::int32_t constant = 0; ///< The offset, and what the bias took from the sum.

    /// Set when the weights are a column times a row, each of two weights or more, and need no low
    /// bytes. Such a kernel is summed down its columns first, then along a row of those sums: a 3x3
    /// kernel costs 6 products in place of 9, and the integer sums are the same.
    bool isSeparable = false;
    std::vector<Factor> columnFactors; ///< Non-zero ones only.
    std::vector<Factor> rowFactors;
};

} // namespace Zendrel::Imavio
