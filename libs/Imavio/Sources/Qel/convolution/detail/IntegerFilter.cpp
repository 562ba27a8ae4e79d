#include "convolution/detail/IntegerFilter.h"

#include "convolution/detail/RowWindow.h"
#include "convolution/detail/TapPlan.h"
#include "core/Errors.h"
#include "operators/detail/Simd.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "convolution/detail/IntegerFilter.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

#if Z_SIMD_TARGET
namespace hn = hwy::HWY_NAMESPACE;
using SumTag = hn::ScalableTag<std::int32_t>;
using SampleTag = hn::Repartition<std::int16_t, SumTag>;
using Sums = hn::Vec<SumTag>;

/// A multiply-add of neighbouring samples yields every other pixel, so two of them, one sample apart,
/// yield the even and the odd pixels from x on without any shuffling.
HWY_INLINE void AddTaps(const std::vector<TapPlan::Tap>& taps, const SampleRows& rows, int x, Sums& even,
                        Sums& odd)
{
    const SumTag sums;
    const SampleTag samples;
    const auto multiplyAdd = [sums](auto first, auto second) {
        Sums rest = hn::Zero(sums);
        const Sums partial = hn::ReorderWidenMulAccumulate(sums, first, second, hn::Zero(sums), rest);
        return hn::RearrangeToOddPlusEven(partial, rest);
    };
    for (const TapPlan::Tap& tap : taps) {
        const std::int16_t* first = rows[tap.row] + x + tap.column;
        const auto weights = hn::BitCast(samples, hn::Set(sums, tap.weights));
        even = hn::Add(even, multiplyAdd(hn::LoadU(samples, first), weights));
        odd = hn::Add(odd, multiplyAdd(hn::LoadU(samples, first + 1), weights));
    }
}

HWY_INLINE auto FilterVector(const TapPlan& plan, const SampleRows& rows, int x)
{
    const SumTag sums;
    Sums even = hn::Zero(sums);
    Sums odd = even;
    AddTaps(plan.lowTaps, rows, x, even, odd);
    even = hn::ShiftRight<TapPlan::kLowBits>(even);
    odd = hn::ShiftRight<TapPlan::kLowBits>(odd);
    AddTaps(plan.taps, rows, x, even, odd);

    const auto finish = [&](Sums sum) {
        sum = hn::Add(hn::ShiftRightSame(sum, plan.shift), hn::Set(sums, plan.constant));
        return hn::Min(plan.kernel.absolute ? hn::Abs(sum) : hn::Max(sum, hn::Zero(sums)),
                       hn::Set(sums, 0xFFFF));
    };
    return hn::BitCast(hn::RebindToUnsigned<SampleTag>(),
                       hn::Or(finish(even), hn::ShiftLeft<16>(finish(odd))));
}
#endif

void FilterRow(const TapPlan& plan, const SampleRows& rows, std::uint16_t* HWY_RESTRICT results, int width)
{
#if Z_SIMD_TARGET
    const hn::RebindToUnsigned<SampleTag> levels;
    const int lanes = static_cast<int>(hn::Lanes(levels));
    if (plan.fitsVectors && width >= lanes) {
        // The last vector overlaps the one before it.
        for (int x = 0; x < width; x += lanes) {
            const int start = std::min(x, width - lanes);
            hn::StoreU(FilterVector(plan, rows, start), levels, results + start);
        }
        return;
    }
#endif
    for (int x = 0; x < width; ++x)
        results[x] = plan.Evaluate(rows, x, plan.kernel.absolute);
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

std::int16_t ToSample(std::uint32_t level)
{
    return static_cast<std::int16_t>(level - kSampleBias);
}

void TakeMagnitudeAlongEdge(const TapPlan& plan, const SampleRows& rows, std::uint16_t* results, int width,
                            bool wholeRow)
{
    const int step = wholeRow ? 1 : std::max(width - 1, 1);
    for (int x = 0; x < width; x += step)
        results[x] = plan.Evaluate(rows, x, true);
}

void AddSaturated(const std::uint16_t* addends, std::uint16_t* sums, int width)
{
    for (int x = 0; x < width; ++x)
        sums[x] += std::min<std::uint16_t>(addends[x], ~sums[x]);
}

} // namespace

void ApplyIntegerKernels(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination,
                         std::initializer_list<IntegerKernel> kernels, Border border)
{
    const Rows to(destination);
    if (to.IsEmpty())
        return;
    const std::vector<TapPlan> plans(kernels.begin(), kernels.end());
    const TapPlan& first = plans.front();
    const int side = first.kernel.side;

    RowWindow<std::int16_t, ToSample> window(source, to.width, to.height, side, side,
                                             border == Border::Zero ? std::optional(0u) : std::nullopt);
    const auto secondResults = AllocateScratch<std::uint16_t>(to.width);
    if (!window.HasMemory() || !secondResults) {
        ZSetError(Z_ERROR_NO_MEMORY);
        return;
    }

    const auto filterRow = Z_SIMD_KERNEL(FilterRow);
    for (int y = 0; y < to.height; ++y) {
        window.Advance();
        SampleRows rows{};
        for (int row = 0; row < side; ++row)
            rows[row] = window[row];

        std::uint16_t* results = Samples(to[y]);
        filterRow(first, rows, results, to.width);
        if (border == Border::Zero && !first.kernel.absolute)
            TakeMagnitudeAlongEdge(first, rows, results, to.width, y == 0 || y == to.height - 1);
        if (plans.size() > 1) {
            filterRow(plans.back(), rows, secondResults.get(), to.width);
            AddSaturated(secondResults.get(), results, to.width);
        }
    }
}

} // namespace Zendrel::Imavio
#endif
