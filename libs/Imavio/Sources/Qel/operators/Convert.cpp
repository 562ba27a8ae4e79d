#include "operators/Convert.h"

#include "operators/detail/ConvertRules.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/Convert.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

#if Z_SIMD_TARGET
namespace hn = hwy::HWY_NAMESPACE;

// Colour pixels travel as vectors of components, as many at a time as there are 16-bit lanes.
constexpr hn::ScalableTag<std::uint16_t> kWords;
constexpr hn::Rebind<std::uint8_t, decltype(kWords)> kBytes;
using Words = hn::Vec<decltype(kWords)>;
using Bytes = hn::Vec<decltype(kBytes)>;

HWY_INLINE Words Widen(Bytes bytes)
{
    return hn::PromoteTo(kWords, bytes);
}

HWY_INLINE Bytes LowBytes(Words words)
{
    return hn::TruncateTo(kBytes, words);
}

template <class Source>
HWY_INLINE void LoadColors(const Source* pixels, Bytes& c0, Bytes& c1, Bytes& c2)
{
    if constexpr (std::is_same_v<Source, ZBW8>) {
        c0 = c1 = c2 = hn::LoadU(kBytes, Samples(pixels));
    } else if constexpr (ColorWord<Source>) {
        using Layout = WordLayout<Source>;
        const Words words = hn::LoadU(kWords, Samples(pixels));
        c0 = LowBytes(hn::ShiftLeft<Layout::kOuterLoss>(hn::ShiftRight<Layout::kC0Position>(words)));
        c1 = LowBytes(hn::ShiftLeft<Layout::kC1Loss>(hn::ShiftRight<Layout::kC1Position>(words)));
        c2 = LowBytes(hn::ShiftLeft<Layout::kOuterLoss>(words));
    } else if constexpr (std::is_same_v<Source, ZC24>) {
        hn::LoadInterleaved3(kBytes, Samples(pixels), c2, c1, c0);
    } else {
        Bytes alpha;
        hn::LoadInterleaved4(kBytes, Samples(pixels), c2, c1, c0, alpha);
    }
}

template <class Source, class Destination>
HWY_INLINE void StoreColors(Bytes c0, Bytes c1, Bytes c2, Destination* pixels)
{
    if constexpr (std::is_same_v<Destination, ZBW8>) {
        const Words mean = hn::MulHigh(Widen(c0) + Widen(c1) + Widen(c2), hn::Set(kWords, kOneThird<Source>));
        hn::StoreU(LowBytes(mean), kBytes, Samples(pixels));
    } else if constexpr (ColorWord<Destination>) {
        using Layout = WordLayout<Destination>;
        const Words spare = hn::LoadU(kWords, Samples(pixels)) & hn::Set(kWords, Layout::kSpareBits);
        const Words high = hn::ShiftLeft<Layout::kC0Position>(hn::ShiftRight<Layout::kOuterLoss>(Widen(c0)));
        const Words middle = hn::ShiftLeft<Layout::kC1Position>(hn::ShiftRight<Layout::kC1Loss>(Widen(c1)));
        hn::StoreU(spare | high | middle | hn::ShiftRight<Layout::kOuterLoss>(Widen(c2)), kWords,
                   Samples(pixels));
    } else if constexpr (std::is_same_v<Destination, ZC24>) {
        hn::StoreInterleaved3(c2, c1, c0, kBytes, Samples(pixels));
    } else {
        Bytes oldC0, oldC1, oldC2, alpha;
        hn::LoadInterleaved4(kBytes, Samples(pixels), oldC2, oldC1, oldC0, alpha);
        hn::StoreInterleaved4(c2, c1, c0, alpha, kBytes, Samples(pixels));
    }
}

/// Moves three-byte pixels to four-byte places with two shuffles, without taking them apart: every frame
/// on a true-colour display comes this way. Answers how many it did.
HWY_INLINE int SpreadColors(const ZC24* source, ZC24A* destination, int width)
{
    const hn::ScalableTag<std::uint32_t> pixels;
    const hn::Repartition<std::uint8_t, decltype(pixels)> bytes;
    // Each 16-byte block first gets the 12 bytes of its four pixels, and then spaces them out.
    static constexpr std::int32_t kWordsOfBlocks[] = {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0};
    alignas(16) static constexpr std::uint8_t kSpaced[] = {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0};
    static_assert(hn::MaxLanes(pixels) <= std::size(kWordsOfBlocks));
    const auto wordsOfBlocks = hn::SetTableIndices(pixels, kWordsOfBlocks);
    const auto alphaBits = hn::BitCast(bytes, hn::Set(pixels, 0xFF000000));

    int x = 0;
    for (const int lanes = static_cast<int>(hn::Lanes(pixels)); 3 * x + 4 * lanes <= 3 * width; x += lanes) {
        const auto packed = hn::BitCast(pixels, hn::LoadU(bytes, Samples(source + x)));
        const auto blocks = hn::BitCast(bytes, hn::TableLookupLanes(packed, wordsOfBlocks));
        const auto colors =
            hn::AndNot(alphaBits, hn::TableLookupBytes(blocks, hn::LoadDup128(bytes, kSpaced)));
        hn::StoreU(colors | (hn::LoadU(bytes, Samples(destination + x)) & alphaBits), bytes,
                   Samples(destination + x));
    }
    return x;
}
#endif

template <class Source, class Destination>
void GrayRow(const Source* source, Destination* destination, int width, int shift, std::uint16_t setBits)
{
    int x = 0;
#if Z_SIMD_TARGET
    constexpr bool kDeepens = sizeof(Destination) > sizeof(Source);
    using Deep = typename std::conditional_t<kDeepens, Destination, Source>::Sample;
    const hn::Rebind<typename Source::Sample, hn::ScalableTag<Deep>> from;
    const hn::Rebind<typename Destination::Sample, hn::ScalableTag<Deep>> to;
    const int lanes = static_cast<int>(hn::Lanes(to));
    const bool shiftFitsLanes = shift < static_cast<int>(8 * sizeof(Deep));
    for (; shiftFitsLanes && x + lanes <= width; x += lanes) {
        const auto grays = hn::LoadU(from, Samples(source + x));
        if constexpr (kDeepens)
            hn::StoreU(hn::ShiftLeftSame(hn::PromoteTo(to, grays), shift) | hn::Set(to, setBits), to,
                       Samples(destination + x));
        else
            hn::StoreU(hn::TruncateTo(to, hn::ShiftRightSame(grays, shift)), to, Samples(destination + x));
    }
#endif
    for (; x < width; ++x) {
        ConvertGray(source[x], destination[x], shift);
        destination[x].Value |= setBits;
    }
}

template <class Source, class Destination>
void ColorRow(const Source* source, Destination* destination, int width)
{
    int x = 0;
#if Z_SIMD_TARGET
    if constexpr (std::is_same_v<Source, ZC24> && std::is_same_v<Destination, ZC24A>)
        x = SpreadColors(source, destination, width);
    for (const int lanes = static_cast<int>(hn::Lanes(kBytes)); x + lanes <= width; x += lanes) {
        Bytes c0, c1, c2;
        LoadColors(source + x, c0, c1, c2);
        StoreColors<Source>(c0, c1, c2, destination + x);
    }
#endif
    for (; x < width; ++x)
        ConvertColor(source[x], destination[x]);
}

void JoinAlphaRow(const ZC24* color, const ZBW8* alpha, ZC24A* destination, int width)
{
    int x = 0;
#if Z_SIMD_TARGET
    for (const int lanes = static_cast<int>(hn::Lanes(kBytes)); x + lanes <= width; x += lanes) {
        Bytes c0, c1, c2;
        LoadColors(color + x, c0, c1, c2);
        hn::StoreInterleaved4(c2, c1, c0, hn::LoadU(kBytes, Samples(alpha + x)), kBytes,
                              Samples(destination + x));
    }
#endif
    for (; x < width; ++x)
        destination[x] = {color[x].m_un8C0, color[x].m_un8C1, color[x].m_un8C2, alpha[x]};
}

void SplitAlphaRow(const ZC24A* source, ZC24* color, ZBW8* alpha, int width)
{
    int x = 0;
#if Z_SIMD_TARGET
    for (const int lanes = static_cast<int>(hn::Lanes(kBytes)); x + lanes <= width; x += lanes) {
        Bytes c0, c1, c2, alphas;
        hn::LoadInterleaved4(kBytes, Samples(source + x), c2, c1, c0, alphas);
        hn::StoreInterleaved3(c2, c1, c0, kBytes, Samples(color + x));
        hn::StoreU(alphas, kBytes, Samples(alpha + x));
    }
#endif
    for (; x < width; ++x) {
        color[x] = ToColor(source[x]);
        alpha[x] = source[x].m_un8A;
    }
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

/// `setBits` are set in every result; only a conversion to a deeper type has any.
template <class Source, class Destination>
void ConvertGrays(const ZROI<Source>* source, ZROI<Destination>* destination, unsigned int shift,
                  const char* trace, std::uint16_t setBits = 0)
{
    if (!CheckOperands(trace, {SameSize(source, destination), HasPixels(source), HasPixels(destination)}))
        return;
    const auto convertRow = Z_SIMD_KERNEL(GrayRow<Source, Destination>);
    ForEachRow([&](auto* from, auto* to, int width) { convertRow(from, to, width, shift % 32, setBits); },
               source, destination);
}

template <class Source, class Destination>
void ConvertColors(const ZROI<Source>* source, ZROI<Destination>* destination, const char* trace)
{
    // Between ZBW8 and ZC24, different sizes are reported before a source without pixels.
    constexpr bool kSizeFirst = (std::is_same_v<Source, ZBW8> && std::is_same_v<Destination, ZC24>) ||
                                (std::is_same_v<Source, ZC24> && std::is_same_v<Destination, ZBW8>);
    const OperandCheck size = SameSize(source, destination);
    const OperandCheck pixels = HasPixels(source);
    if (CheckOperands(trace,
                      {kSizeFirst ? size : pixels, kSizeFirst ? pixels : size, HasPixels(destination)}))
        ForEachRow(Z_SIMD_KERNEL(ColorRow<Source, Destination>), source, destination);
}

void JoinAlpha(const ZROI<ZC24>* color, const ZROI<ZBW8>* alpha, ZROI<ZC24A>* destination, const char* trace)
{
    if (CheckOperands(trace, {HasPixels(color), SameSize(color, alpha), SameSize(color, destination),
                              HasPixels(alpha), HasPixels(destination)}))
        ForEachRow(Z_SIMD_KERNEL(JoinAlphaRow), color, alpha, destination);
}

void SplitAlpha(const ZROI<ZC24A>* source, ZROI<ZC24>* color, ZROI<ZBW8>* alpha, const char* trace)
{
    if (CheckOperands(trace, {HasPixels(source), SameSize(source, color), SameSize(source, alpha),
                              HasPixels(color), HasPixels(alpha)}))
        ForEachRow(Z_SIMD_KERNEL(SplitAlphaRow), source, color, alpha);
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZBW16>* destination, unsigned int shift)
{
    ConvertGrays(source, destination, shift, "ImgConvert ( BW8 to BW16)");
}

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZBW32>* destination, unsigned int shift)
{
    ConvertGrays(source, destination, shift, "ImgConvert ( BW8 to BW32)");
}

void ImgConvert(const ZROI<ZBW16>* source, ZROI<ZBW8>* destination, unsigned int shift)
{
    ConvertGrays(source, destination, shift, "ImgConvert ( BW16 to BW8)");
}

void ImgConvert(const ZROI<ZBW16>* source, ZROI<ZBW32>* destination, unsigned int shift)
{
    ConvertGrays(source, destination, shift, "ImgConvert ( BW16 to BW32)");
}

void ImgConvert(const ZROI<ZBW32>* source, ZROI<ZBW8>* destination, unsigned int shift)
{
    ConvertGrays(source, destination, shift, "ImgConvert ( BW32 to BW8)");
}

void ImgConvert(const ZROI<ZBW32>* source, ZROI<ZBW16>* destination, unsigned int shift)
{
    ConvertGrays(source, destination, shift, "ImgConvert ( BW32 to BW16)");
}

void ImgConvertTo422(const ZROI<ZBW8>* source, ZROI<ZBW16>* destination)
{
    ConvertGrays(source, destination, 0, "ImgConvertTo422 ( BW8 to BW16)", kNeutralChroma);
}

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZC15>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( BW8 to C15)");
}

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZC16>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( BW8 to C16)");
}

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZC24>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( BW8 to C24)");
}

void ImgConvert(const ZROI<ZC15>* source, ZROI<ZBW8>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C15 to BW8)");
}

void ImgConvert(const ZROI<ZC15>* source, ZROI<ZC24>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C15 to C24)");
}

void ImgConvert(const ZROI<ZC16>* source, ZROI<ZBW8>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C16 to BW8)");
}

void ImgConvert(const ZROI<ZC16>* source, ZROI<ZC24>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C16 to C24)");
}

void ImgConvert(const ZROI<ZC24>* source, ZROI<ZBW8>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C24 to BW8)");
}

void ImgConvert(const ZROI<ZC24>* source, ZROI<ZC15>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C24 to C15)");
}

void ImgConvert(const ZROI<ZC24>* source, ZROI<ZC16>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C24 to C16)");
}

void ImgConvert(const ZROI<ZC24>* source, ZROI<ZC24A>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C24 to C24A)");
}

void ImgConvert(const ZROI<ZC24A>* source, ZROI<ZC24>* destination)
{
    ConvertColors(source, destination, "ImgConvert ( C24A to C24)");
}

void ImgConvert(const ZROI<ZC24>* color, const ZROI<ZBW8>* alpha, ZROI<ZC24A>* destination)
{
    JoinAlpha(color, alpha, destination, "ImgConvert ( C24 to C24A with Alpha)");
}

void ImgConvert(const ZROI<ZC24A>* source, ZROI<ZC24>* color, ZROI<ZBW8>* alpha)
{
    SplitAlpha(source, color, alpha, "ImgConvert ( C24A to C24 with Alpha)");
}
#endif
