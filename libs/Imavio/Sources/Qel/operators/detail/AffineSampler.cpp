#include "operators/detail/AffineSampler.h"

#include "operators/detail/Simd.h"

#include <algorithm>
#include <limits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/detail/AffineSampler.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

/// For a run whose pixels all have four neighbours in the source, at 32-bit positions and offsets.
void BlendInnerRun(const Rows<const ZBW8>& from, const SampleRun& run, int weightBits)
{
    int i = 0;
#if Z_SIMD_TARGET
    namespace hn = hwy::HWY_NAMESPACE;
    const hn::ScalableTag<std::int32_t> d;
    const hn::Rebind<std::uint8_t, decltype(d)> bytes;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto all = [d](std::int64_t value) { return hn::Set(d, static_cast<std::int32_t>(value)); };
    const auto mix = [&](auto first, auto second, auto position) {
        const auto weight =
            hn::ShiftRightSame(hn::And(position, all(kOnePixel - 1)), kFractionBits - weightBits);
        return hn::Add(hn::ShiftLeftSame(first, weightBits), hn::Mul(weight, hn::Sub(second, first)));
    };
    const auto lowByte = [&](auto word) { return hn::And(word, all(0xFF)); };
    const auto* origin = reinterpret_cast<const std::int32_t*>(from[0]);

    auto x = hn::Add(all(run.x), hn::Mul(hn::Iota(d, 0), all(run.stepX)));
    auto y = hn::Add(all(run.y), hn::Mul(hn::Iota(d, 0), all(run.stepY)));
    for (; i + lanes <= run.length; i += lanes) {
        // The upper word starts at the left neighbour and the lower one ends at the right neighbour, so
        // that neither leaves the image.
        const auto belowRight = hn::Add(hn::Mul(hn::ShiftRight<kFractionBits>(y), all(from.pitchBytes)),
                                        hn::ShiftRight<kFractionBits>(x));
        const auto upper = hn::GatherOffset(d, origin, hn::Sub(belowRight, all(from.pitchBytes + 1)));
        const auto lower = hn::GatherOffset(d, origin, hn::Sub(belowRight, all(3)));
        const auto top = mix(lowByte(upper), lowByte(hn::ShiftRight<8>(upper)), x);
        const auto bottom = mix(lowByte(hn::ShiftRight<16>(lower)), lowByte(hn::ShiftRight<24>(lower)), x);
        hn::StoreU(hn::DemoteTo(bytes, hn::ShiftRightSame(mix(top, bottom, y), 2 * weightBits)), bytes,
                   run.pixels + i);
        x = hn::Add(x, all(run.stepX * lanes));
        y = hn::Add(y, all(run.stepY * lanes));
    }
#endif
    for (; i < run.length; ++i)
        run.pixels[i] = Blend(from, run.x + i * run.stepX, run.y + i * run.stepY, weightBits);
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

/// Holds any position of any row, however far outside the source.
using Wide = __int128;

/// The destination columns from `begin` up to `end`.
struct Span {
    int begin;
    int end;
};

/// One source coordinate along one destination row.
struct Walk {
    Walk(const InverseAxis& axis, int row, std::int64_t shift)
        : start(axis.origin + ((Wide{axis.perColumn} + axis.perRow) >> 1) + shift + Wide{axis.perRow} * row),
          step(axis.perColumn)
    {
    }

    std::int64_t At(int column) const { return static_cast<std::int64_t>(start + Wide{step} * column); }

    /// The part of `span` where the coordinate is at least `low` and below `high`.
    Span Clip(Span span, std::int64_t low, std::int64_t high) const
    {
        const bool rises = step >= 0;
        const int begin = FirstPast(span, rises ? low : high);
        return {begin, FirstPast({begin, span.end}, rises ? high : low)};
    }

    /// The first column at which the walk has crossed `bound`.
    int FirstPast(Span span, std::int64_t bound) const
    {
        while (span.begin < span.end) {
            const int middle = span.begin + (span.end - span.begin) / 2;
            if ((start + Wide{step} * middle >= bound) == (step >= 0))
                span.end = middle;
            else
                span.begin = middle + 1;
        }
        return span.begin;
    }

    Wide start;
    std::int64_t step;
};

/// One destination row.
struct Scanline {
    /// The part of `span` that falls inside the source, when its edges are moved by these amounts.
    Span Clip(Span span, const Rows<const ZBW8>& from, std::int64_t nearEdge, std::int64_t farEdge) const
    {
        return y.Clip(x.Clip(span, nearEdge, from.width * kOnePixel + farEdge), nearEdge,
                      from.height * kOnePixel + farEdge);
    }

    template <class Sample>
    void Fill(Span span, Sample sample) const
    {
        for (int column = span.begin; column < span.end; ++column)
            pixels[column] = sample(x.At(column), y.At(column));
    }

    std::uint8_t* pixels;
    Walk x;
    Walk y;
};

bool FitsVectorLanes(const Rows<const ZBW8>& from, const InverseAxis& x, const InverseAxis& y)
{
    const auto fits = [](Wide value) {
        return value < std::numeric_limits<std::int32_t>::max() &&
               value > std::numeric_limits<std::int32_t>::min();
    };
    return fits(std::max(from.width, from.height) * kOnePixel) && fits(from.pitchBytes * from.height) &&
           fits(x.perColumn) && fits(y.perColumn);
}

} // namespace

void SampleAffine(const Rows<const ZBW8>& from, const Rows<ZBW8>& to, const InverseAxis& x,
                  const InverseAxis& y, int weightBits)
{
    const std::int64_t shift = weightBits ? kOnePixel / 2 : 0;
    const auto blendInnerRun = FitsVectorLanes(from, x, y) ? Z_SIMD_KERNEL(BlendInnerRun) : nullptr;
    const auto nearest = [&](std::int64_t atX, std::int64_t atY) {
        return from[static_cast<int>(atY >> kFractionBits)][atX >> kFractionBits];
    };
    const auto blend = [&](std::int64_t atX, std::int64_t atY) { return Blend(from, atX, atY, weightBits); };

    for (int row = 0; row < to.height; ++row) {
        const Scanline line{Samples(to[row]), {x, row, shift}, {y, row, shift}};
        const Span covered = line.Clip({0, to.width}, from, shift, shift);
        std::fill(line.pixels, line.pixels + covered.begin, 0);
        std::fill(line.pixels + covered.end, line.pixels + to.width, 0);

        if (weightBits == 0) {
            line.Fill(covered, nearest);
        } else if (!blendInnerRun) {
            line.Fill(covered, blend);
        } else {
            const Span inner = line.Clip(covered, from, kOnePixel, 0);
            line.Fill({covered.begin, inner.begin}, blend);
            blendInnerRun(from,
                          {line.pixels + inner.begin, inner.end - inner.begin, line.x.At(inner.begin),
                           line.y.At(inner.begin), x.perColumn, y.perColumn},
                          weightBits);
            line.Fill({inner.end, covered.end}, blend);
        }
    }
}

} // namespace Zendrel::Imavio
#endif
