#include "operators/Bayer.h"

#include "operators/ColorLookup.h"
#include "operators/detail/BayerRules.h"
#include "operators/detail/Colors.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/Bayer.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

#if Z_SIMD_TARGET
namespace hn = hwy::HWY_NAMESPACE;
using ByteTag = hn::ScalableTag<std::uint8_t>;
using Bytes = hn::Vec<ByteTag>;

// The means stay within bytes, which doubles the pixels of each instruction.

/// The hardware's average rounds up; on complements that rounds down.
HWY_INLINE Bytes MeanOfTwo(Bytes a, Bytes b)
{
    return hn::Not(hn::AverageRound(hn::Not(a), hn::Not(b)));
}

template <Demosaicing kMethod>
HWY_INLINE Bytes CombineVectors(Bytes a, Bytes b, Bytes c, Bytes d)
{
    if constexpr (kMethod == Demosaicing::Median)
        return MeanOfTwo(hn::Max(hn::Min(a, b), hn::Min(c, d)), hn::Min(hn::Max(a, b), hn::Max(c, d)));
    // A mean of means comes out one too low exactly when all three have dropped a half.
    const Bytes first = MeanOfTwo(a, b);
    const Bytes second = MeanOfTwo(c, d);
    const Bytes allOdd = hn::And(hn::And(hn::Xor(a, b), hn::Xor(c, d)), hn::Xor(first, second));
    return hn::Add(MeanOfTwo(first, second), hn::And(allOdd, hn::Set(ByteTag(), 1)));
}

template <Demosaicing kMethod>
HWY_INLINE void DemosaicVector(const MosaicRow& row, int x, std::uint8_t* colors)
{
    const ByteTag tag;
    const Bytes own = hn::LoadU(tag, row.here + x);
    Bytes sideways = hn::LoadU(tag, row.here + x - 1);
    Bytes upright = hn::LoadU(tag, row.above + x);
    Bytes cross = sideways;
    Bytes diagonal = hn::LoadU(tag, row.above + x - 1);
    if constexpr (kMethod != Demosaicing::Replicate) {
        const Bytes right = hn::LoadU(tag, row.here + x + 1);
        const Bytes below = hn::LoadU(tag, row.below + x);
        cross = CombineVectors<kMethod>(sideways, right, upright, below);
        diagonal =
            CombineVectors<kMethod>(diagonal, hn::LoadU(tag, row.above + x + 1),
                                    hn::LoadU(tag, row.below + x - 1), hn::LoadU(tag, row.below + x + 1));
        sideways = MeanOfTwo(sideways, right);
        upright = MeanOfTwo(upright, below);
    }

    const Bytes parities = hn::And(hn::Iota(tag, 0), hn::Set(tag, 1));
    const auto isOwnSite = hn::Eq(parities, hn::Set(tag, (x + row.firstOwnSite) & 1));
    const Bytes rowColor = hn::IfThenElse(isOwnSite, own, sideways);
    const Bytes green = hn::IfThenElse(isOwnSite, cross, own);
    const Bytes otherColor = hn::IfThenElse(isOwnSite, diagonal, upright);
    if (row.isRedRow)
        hn::StoreInterleaved3(otherColor, green, rowColor, tag, colors + 3 * x);
    else
        hn::StoreInterleaved3(rowColor, green, otherColor, tag, colors + 3 * x);
}
#endif

template <Demosaicing kMethod>
void DemosaicRow(const MosaicRow row, ZC24* colors)
{
    colors[0] = DemosaicPixel(row, kMethod, 0);
    int x = 1;
#if Z_SIMD_TARGET
    // The vectors keep off the mirrored border columns; the last one overlaps the one before it.
    const int lanes = static_cast<int>(hn::Lanes(ByteTag()));
    if (const int lastStart = row.width - 1 - lanes; lastStart >= x) {
        for (; x < lastStart + lanes; x += lanes)
            DemosaicVector<kMethod>(row, std::min(x, lastStart), Samples(colors));
        x = row.width - 1;
    }
#endif
    for (; x < row.width; ++x)
        colors[x] = DemosaicPixel(row, kMethod, x);
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

/// Which sites of a ROI hold which component.
class Mosaic {
public:
    Mosaic(const ZGenericROI* source, int evenCol, int evenRow)
        : firstRedColumn_(1 - (source->GetTotalOrgX() & 1) == evenCol ? 0 : 1),
          firstRedRow_(1 - (source->GetTotalOrgY() & 1) == evenRow ? 1 : 0)
    {
    }

    bool IsRedRow(int y) const { return (y & 1) == firstRedRow_; }
    /// The first site of a row that is not green.
    int FirstOwnSite(int y) const { return IsRedRow(y) ? firstRedColumn_ : 1 - firstRedColumn_; }
    int ComponentAt(int x, int y) const { return (x & 1) != FirstOwnSite(y) ? 1 : IsRedRow(y) ? 0 : 2; }

private:
    int firstRedColumn_;
    int firstRedRow_;
};

auto ChooseDemosaicing(int interpolate, int median)
{
    if (!interpolate)
        return Z_SIMD_KERNEL(DemosaicRow<Demosaicing::Replicate>);
    return median ? Z_SIMD_KERNEL(DemosaicRow<Demosaicing::Median>)
                  : Z_SIMD_KERNEL(DemosaicRow<Demosaicing::Mean>);
}

/// Gives each site of the destination `sample(source pixel, component of the site)`.
template <class Source, class Sample>
void FillSites(const ZROI<Source>* source, ZROI<ZBW8>* destination, Mosaic mosaic, Sample sample)
{
    int y = 0;
    const auto fillRow = [&](const Source* from, ZBW8* to, int width) {
        for (const int firstSite : {0, 1}) {
            const int component = mosaic.ComponentAt(firstSite, y);
            for (int x = firstSite; x < width; x += 2)
                to[x] = sample(from[x], component);
        }
        ++y;
    };
    ForEachRow(fillRow, source, destination);
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

void ClrBayerToC24(const ZROI<ZBW8>* source, ZROI<ZC24>* destination, int evenCol, int evenRow,
                   int interpolate, int median)
{
    if (!CheckPair("ClrBayerToC24", source, destination))
        return;
    const Mosaic mosaic(source, evenCol, evenRow);
    const auto demosaicRow = ChooseDemosaicing(interpolate, median);
    const Rows sites(source);
    const Rows colors(destination);
    for (int y = 0; y < sites.height && !sites.IsEmpty(); ++y) {
        demosaicRow({.above = Samples(sites[MirroredBefore(y, sites.height)]),
                     .here = Samples(sites[y]),
                     .below = Samples(sites[MirroredAfter(y, sites.height)]),
                     .width = sites.width,
                     .isRedRow = mosaic.IsRedRow(y),
                     .firstOwnSite = mosaic.FirstOwnSite(y)},
                    colors[y]);
    }
}

void ClrC24ToBayer(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, int evenCol, int evenRow)
{
    if (!CheckPair("ClrC24ToBayer", source, destination))
        return;
    FillSites(source, destination, Mosaic(source, evenCol, evenRow),
              [](const ZC24& color, int component) { return Component(color, component); });
}

void ClrTransformBayer(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZColorLookup* lookup,
                       int evenCol, int evenRow)
{
    constexpr const char* kTrace = "ClrTransformBayer";
    if (!CheckPair(kTrace, source, destination))
        return;
    if (!lookup->GetComponentTable(0)) {
        ZRaiseError(Z_ERROR_UNSUPPORTED_COLOR_TRANSFORM, kTrace);
        return;
    }
    const ZBW8* const tables[] = {lookup->GetComponentTable(0), lookup->GetComponentTable(1),
                                  lookup->GetComponentTable(2)};
    FillSites(source, destination, Mosaic(source, evenCol, evenRow),
              [&tables](ZBW8 level, int component) { return tables[component][level.Value]; });
}
#endif
