// The engine of every filter that works in fixed point.
#pragma once

#include "core/ROI.h"

#include <array>
#include <initializer_list>

namespace Zendrel::Imavio {

/// Gives (weighted sum >> shift) + offset, then the magnitude if asked, cut to 0 to 65535. Nothing wraps.
struct IntegerKernel {
    static constexpr int kMaxSide = 7;
    static constexpr int kMaxWeights = kMaxSide * kMaxSide;

    int side;
    std::array<std::int64_t, kMaxWeights> weights{}; ///< Row by row.
    int shift = 0;                                   ///< At most 15.
    std::int64_t offset = 0;
    bool absolute = false;
};

enum class Border {
    Repeated,
    Zero, ///< The pixels along the edge then always take the magnitude.
};

/// Fills the destination, which may be the source and is no larger, with the saturated sum of the results
/// of one or two kernels of one size. Sets error 1303, and writes nothing, without working memory.
void ApplyIntegerKernels(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination,
                         std::initializer_list<IntegerKernel> kernels, Border border);

} // namespace Zendrel::Imavio
