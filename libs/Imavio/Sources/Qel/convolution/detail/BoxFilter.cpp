#include "convolution/detail/BoxFilter.h"

#include "core/Errors.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Scratch.h"
#include "operators/detail/Simd.h"

#include <algorithm>
#include <numeric>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "convolution/detail/BoxFilter.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

/// Moves the column sums down one row. The compiler vectorises it for each target.
template <class Sum>
void SlideColumns(Sum* HWY_RESTRICT columns, const std::uint16_t* entering, const std::uint16_t* leaving,
                  int width)
{
    for (int x = 0; x < width; ++x)
        columns[x] += entering[x] - leaving[x];
}

/// totals[i] becomes the sum of columns 0 to i. It may wrap, since only differences are used.
template <class Sum>
void Accumulate(const Sum* columns, Sum* totals, std::size_t count)
{
    std::size_t i = 0;
#if Z_SIMD_TARGET
    if constexpr (sizeof(Sum) == 4) {
        const hn::FixedTag<Sum, 4> block;
        auto carry = hn::Zero(block);
        for (; i + 4 <= count; i += 4) {
            auto sums = hn::LoadU(block, columns + i);
            sums = hn::Add(sums, hn::ShiftLeftLanes<1>(block, sums));
            sums = hn::Add(sums, hn::ShiftLeftLanes<2>(block, sums));
            hn::StoreU(hn::Add(sums, carry), block, totals + i);
            carry = hn::Add(carry, hn::Broadcast<3>(sums));
        }
    }
#endif
    std::inclusive_scan(columns + i, columns + count, totals + i, std::plus(), i ? totals[i - 1] : 0);
}

/// The window of pixel x has the sum ends[x] - starts[x].
template <class Sum>
void StoreMeans(const Sum* starts, const Sum* ends, std::uint64_t area, std::uint16_t* means, int width)
{
    const std::uint64_t reciprocal = (1 << kReciprocalBits) / area;
    int x = 0;
#if Z_SIMD_TARGET
    if constexpr (sizeof(Sum) == 4) {
        const hn::ScalableTag<Sum> d;
        const hn::RebindToSigned<decltype(d)> signedSums;
        const hn::Rebind<std::uint16_t, decltype(d)> levels;
        const int lanes = static_cast<int>(hn::Lanes(d));
        const auto factor = hn::Set(d, static_cast<Sum>(reciprocal));
        for (; x + lanes <= width; x += lanes) {
            // The product has 40 bits. Taking the sum's low byte apart keeps both halves within 32.
            const auto sums = hn::Sub(hn::LoadU(d, ends + x), hn::LoadU(d, starts + x));
            const auto low = hn::Mul(hn::And(sums, hn::Set(d, 0xFF)), factor);
            const auto high = hn::Add(hn::Mul(hn::ShiftRight<8>(sums), factor), hn::ShiftRight<8>(low));
            hn::StoreU(
                hn::DemoteTo(levels, hn::BitCast(signedSums, hn::ShiftRight<kReciprocalBits - 8>(high))),
                levels, means + x);
        }
    }
#endif
    for (; x < width; ++x) {
        const Sum sum = ends[x] - starts[x];
        means[x] = static_cast<std::uint16_t>(
            area <= kMaxSmallWindowArea ? sum * reciprocal >> kReciprocalBits : sum / area);
    }
}

template <class Sum>
void FilterBox(const Rows<const ZBW16>& from, const Rows<ZBW16>& to, std::int64_t halfX, std::int64_t halfY)
{
    const std::size_t paddedWidth = from.width + 2 * halfX;
    const auto padded = AllocateScratch<Sum>(paddedWidth);
    const auto totals = AllocateScratch<Sum>(paddedWidth + 1);
    if (!padded || !totals) {
        ZSetError(Z_ERROR_NO_MEMORY);
        return;
    }
    Sum* columns = padded.get() + halfX;
    const auto row = [&](std::int64_t y) {
        return Samples(from[static_cast<int>(std::clamp<std::int64_t>(y, 0, from.height - 1))]);
    };
    for (std::int64_t y = -halfY; y <= halfY; ++y)
        std::transform(columns, columns + from.width, row(y), columns, std::plus<Sum>());

    const std::int64_t windowWidth = 2 * halfX + 1;
    for (int y = 0; y < from.height; ++y) {
        std::fill_n(padded.get(), halfX, columns[0]);
        std::fill_n(columns + from.width, halfX, columns[from.width - 1]);
        Accumulate(padded.get(), totals.get() + 1, paddedWidth);
        StoreMeans(totals.get(), totals.get() + windowWidth, windowWidth * (2 * halfY + 1), Samples(to[y]),
                   from.width);
        SlideColumns(columns, row(y + halfY + 1), row(y - halfY), from.width);
    }
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {

void ZolConvolUniform(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfX,
                      unsigned int halfY)
{
    const Rows from(source);
    if (from.IsEmpty())
        return;
    const std::uint64_t reachX = std::min<unsigned int>(halfX, from.width - 1);
    const std::uint64_t reachY = std::min<unsigned int>(halfY, from.height - 1);
    const bool isSmall = (2 * reachX + 1) * (2 * reachY + 1) <= kMaxSmallWindowArea;
    const auto filterBox =
        isSmall ? Z_SIMD_KERNEL(FilterBox<std::uint32_t>) : Z_SIMD_KERNEL(FilterBox<std::uint64_t>);
    filterBox(from, Rows(destination), reachX, reachY);
}

} // namespace Zendrel::Imavio
#endif
