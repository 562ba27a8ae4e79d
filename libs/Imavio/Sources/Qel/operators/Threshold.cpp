#include "operators/Threshold.h"

#include "core/Errors.h"
#include "core/Exception.h"
#include "operators/ColorLookup.h"
#include "operators/Histogram.h"
#include "operators/detail/LevelSums.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/Threshold.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

void ThresholdRow(const std::uint8_t* source, std::uint8_t* destination, int width, std::uint8_t threshold,
                  std::uint8_t low, std::uint8_t high)
{
    int x = 0;
#if Z_SIMD_TARGET
    namespace hn = hwy::HWY_NAMESPACE;
    const hn::ScalableTag<std::uint8_t> bytes;
    const int lanes = static_cast<int>(hn::Lanes(bytes));
    for (; x + lanes <= width; x += lanes) {
        const auto isBelow = hn::Lt(hn::LoadU(bytes, source + x), hn::Set(bytes, threshold));
        hn::StoreU(hn::IfThenElse(isBelow, hn::Set(bytes, low), hn::Set(bytes, high)), bytes,
                   destination + x);
    }
#endif
    for (; x < width; ++x)
        destination[x] = source[x] < threshold ? low : high;
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

constexpr char kColorTrace[] = "ImgThreshold ( C24 to BW8)";

/// Passes a level on. A mode whose method fails comes back as it is, above every level.
unsigned int ChooseLevel(const ZROI<ZBW8>* source, unsigned int levelOrMode, float fraction)
{
    if (levelOrMode <= kTopLevel)
        return levelOrMode;
    ZBWHistogramVector histogram(kLevelCount);
    ImgHistogram(source, &histogram);
    float averageBelow = 0;
    float averageAbove = 0;
    if (ZGetError() == Z_OK)
        ImgHistogramThreshold(&histogram, levelOrMode, averageBelow, averageAbove, fraction);
    return levelOrMode;
}

void ThresholdRows(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, unsigned int level, ZBW8 low, ZBW8 high)
{
    if (level > kTopLevel)
        high = low;
    const auto thresholdRow = Z_SIMD_KERNEL(ThresholdRow);
    ForEachRow(
        [&](const ZBW8* from, ZBW8* to, int width) {
            thresholdRow(Samples(from), Samples(to), width, static_cast<std::uint8_t>(level), low, high);
        },
        source, destination);
}

bool IsWithin(ZC24 color, ZC24 minimum, ZC24 maximum)
{
    const auto within = [&](std::uint8_t ZC24::*component) {
        return color.*component >= minimum.*component && color.*component <= maximum.*component;
    };
    return within(&ZC24::m_un8C0) && within(&ZC24::m_un8C1) && within(&ZC24::m_un8C2);
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

short ImgThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, unsigned int threshold, ZBW8 low,
                   ZBW8 high, float fraction)
{
    if (RunChecks({HasPixels(source), HasPixels(destination), SameSize(destination, source)}) == Z_OK)
        ThresholdRows(source, destination, ChooseLevel(source, threshold, fraction), low, high);
    return static_cast<short>(ZTraceError("ImgThreshold"));
}

ZBW8 ImgAutoThreshold(const ZROI<ZBW8>* source, IMG_THRESHOLD_MODES mode, float fraction)
{
    return static_cast<std::uint8_t>(std::min(ChooseLevel(source, mode, fraction), kTopLevel));
}

short ImgDoubleThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, unsigned int lowThreshold,
                         unsigned int highThreshold, ZBW8 low, ZBW8 middle, ZBW8 high)
{
    const auto classify = [=](ZBW8 from, ZBW8& to) {
        to = from > highThreshold ? high : from >= lowThreshold ? middle : low;
    };
    if (CheckOperands("ImgDoubleThreshold ( BW8 to BW8)",
                      {SameSize(source, destination), HasPixels(destination), HasPixels(source)}))
        ForEachPixel(classify, source, destination);
    return static_cast<short>(ZGetError());
}

void ImgThreshold(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, ZC24 minimum, ZC24 maximum)
{
    if (CheckOperands(kColorTrace,
                      {HasPixels(source), SameSize(source, destination), HasPixels(destination)}))
        ImgThreshold(source, destination, minimum, maximum, nullptr);
}

void ImgThreshold(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, ZC24 minimum, ZC24 maximum,
                  const ZColorLookup* lookup, ZBW8 outside, ZBW8 inside)
{
    if (!CheckOperands(kColorTrace,
                       {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        return;
    if (lookup && !lookup->CheckFilled()) {
        ZTraceError(kColorTrace);
        return;
    }
    const auto classify = [=](ZC24 color, ZBW8& to) {
        if (lookup)
            lookup->Transform(color, color);
        to = IsWithin(color, minimum, maximum) ? inside : outside;
    };
    ForEachPixel(classify, source, destination);
}

void ImgThreshold(const ZROI<ZBW8>*, ZROI<ZBW1>*, unsigned int, float)
{
    throw Exception(Z_ERROR_NOT_AVAILABLE);
}

void ImgThresholdAligned(const ZROI<ZBW8>*, ZROI<ZBW1>*, unsigned int, float)
{
    throw Exception(Z_ERROR_NOT_AVAILABLE);
}
#endif
