#include "convolution/detail/IntegerFilter.h"

#include "convolution/detail/RowWindow.h"
#include "convolution/detail/TapPlan.h"
#include "core/Errors.h"
#include "operators/detail/Simd.h"

#include <type_traits>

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

/// Calls `body.template operator()<n>()` for the `count` of factors, which the separable path unrolls.
template <class Body>
HWY_INLINE void ForFactorCount(std::size_t count, Body&& body)
{
    switch (count) {
    case 2: return body.template operator()<2>();
    case 3: return body.template operator()<3>();
    case 4: return body.template operator()<4>();
    case 5: return body.template operator()<5>();
    case 6: return body.template operator()<6>();
    default: return body.template operator()<IntegerKernel::kMaxSide>();
    }
}

/// One pass of the separable path: each factor's weight times the samples that it weighs.
template <int kFactors, class Sample>
class WeightedPass {
public:
    /// `samplesAt(offset)` answers the samples that the factor at that offset weighs.
    template <class SamplesAt>
    WeightedPass(const std::vector<TapPlan::Factor>& factors, SamplesAt samplesAt)
    {
        for (int i = 0; i < kFactors; ++i) {
            from_[i] = samplesAt(factors[i].offset);
            weights_[i] = hn::Set(SumTag(), factors[i].weight);
        }
    }

    HWY_INLINE Sums SumAt(int start) const
    {
        Sums sum = hn::Zero(SumTag());
        for (int i = 0; i < kFactors; ++i)
            sum = hn::Add(sum, hn::Mul(Load(from_[i] + start), weights_[i]));
        return sum;
    }

private:
    static HWY_INLINE Sums Load(const Sample* samples)
    {
        if constexpr (std::is_same_v<Sample, std::int16_t>)
            return hn::PromoteTo(SumTag(), hn::LoadU(hn::Rebind<std::int16_t, SumTag>(), samples));
        else
            return hn::LoadU(SumTag(), samples);
    }

    const Sample* from_[kFactors];
    Sums weights_[kFactors];
};

/// The weighted sums down the kernel's columns, for the `count` columns from 0 on. The last vector
/// overlaps the one before it.
template <int kFactors>
HWY_INLINE void SumColumns(const TapPlan& plan, const SampleRows& rows, std::int32_t* HWY_RESTRICT columnSums,
                           int count)
{
    const WeightedPass<kFactors, std::int16_t> pass(plan.columnFactors, [&](int row) { return rows[row]; });
    const int lanes = static_cast<int>(hn::Lanes(SumTag()));
    for (int x = 0; x < count; x += lanes) {
        const int start = std::min(x, count - lanes);
        hn::StoreU(pass.SumAt(start), SumTag(), columnSums + start);
    }
}

/// Combines neighbouring column sums into the pixels of a row.
template <int kFactors>
HWY_INLINE void CombineColumns(const TapPlan& plan, const std::int32_t* HWY_RESTRICT columnSums,
                               std::uint16_t* HWY_RESTRICT results, int width)
{
    const SumTag sums;
    const hn::Rebind<std::uint16_t, SumTag> levels;
    const WeightedPass<kFactors, std::int32_t> pass(plan.rowFactors,
                                                    [&](int column) { return columnSums + column; });
    const int lanes = static_cast<int>(hn::Lanes(sums));
    const Sums constant = hn::Set(sums, plan.constant);
    const Sums white = hn::Set(sums, 0xFFFF);
    const bool absolute = plan.kernel.absolute;
    for (int x = 0; x < width; x += lanes) {
        const int start = std::min(x, width - lanes);
        Sums sum = hn::Add(hn::ShiftRightSame(pass.SumAt(start), plan.shift), constant);
        sum = hn::Min(absolute ? hn::Abs(sum) : hn::Max(sum, hn::Zero(sums)), white);
        hn::StoreU(hn::DemoteTo(levels, sum), levels, results + start);
    }
}

HWY_INLINE void FilterSeparableRow(const TapPlan& plan, const SampleRows& rows,
                                   std::int32_t* HWY_RESTRICT columnSums, std::uint16_t* HWY_RESTRICT results,
                                   int width)
{
    ForFactorCount(plan.columnFactors.size(), [&]<int kFactors>() {
        SumColumns<kFactors>(plan, rows, columnSums, width + plan.kernel.side - 1);
    });
    ForFactorCount(plan.rowFactors.size(),
                   [&]<int kFactors>() { CombineColumns<kFactors>(plan, columnSums, results, width); });
}
#endif

/// `columnSums` holds the width and the kernel's side.
void FilterRow(const TapPlan& plan, const SampleRows& rows,
               [[maybe_unused]] std::int32_t* HWY_RESTRICT columnSums, std::uint16_t* HWY_RESTRICT results,
               int width)
{
#if Z_SIMD_TARGET
    const hn::RebindToUnsigned<SampleTag> levels;
    const int lanes = static_cast<int>(hn::Lanes(levels));
    if (plan.isSeparable && width >= lanes) {
        FilterSeparableRow(plan, rows, columnSums, results, width);
        return;
    }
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
    const auto columnSums = AllocateScratch<std::int32_t>(std::size_t{1} + to.width + side);
    if (!window.HasMemory() || !secondResults || !columnSums) {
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
        filterRow(first, rows, columnSums.get(), results, to.width);
        if (border == Border::Zero && !first.kernel.absolute)
            TakeMagnitudeAlongEdge(first, rows, results, to.width, y == 0 || y == to.height - 1);
        if (plans.size() > 1) {
            filterRow(plans.back(), rows, columnSums.get(), secondResults.get(), to.width);
            AddSaturated(secondResults.get(), results, to.width);
        }
    }
}

} // namespace Zendrel::Imavio
#endif
