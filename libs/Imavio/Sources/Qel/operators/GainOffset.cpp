#include "operators/GainOffset.h"

#include "core/Math.h"
#include "operators/detail/Colors.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <array>
#include <cstdlib>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/GainOffset.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

/// With `kStream`, the results bypass the caches from the first pixel that starts a vector: on 2048 x 2048
/// ZBW16 images that takes 0.70 ms in place of 0.99 ms.
template <class Gray, bool kStream>
void GainOffsetRow(const Gray* source, Gray* destination, int width, float realGain, float realOffset)
{
    constexpr int kGainFractionBits = 5;
    const std::int64_t gain = Math::Saturate<int>(double{realGain} * (1 << kGainFractionBits));
    const std::int64_t offset = Math::Saturate<int>(realOffset);

    using Sample = typename Gray::Sample;
    const auto plainPixel = [&](int at) {
        destination[at] = Math::Saturate<Sample>((source[at].Value * gain >> kGainFractionBits) + offset);
    };
    int x = 0;
#if Z_SIMD_TARGET
    namespace hn = hwy::HWY_NAMESPACE;
    const hn::ScalableTag<std::int32_t> wide;
    const hn::Rebind<Sample, decltype(wide)> narrow;
    const int lanes = static_cast<int>(hn::Lanes(wide));
    const bool fitsLanes =
        std::abs(gain) * std::numeric_limits<Sample>::max() + std::abs(offset) <= INT32_MAX;
    const auto gains = hn::Set(wide, static_cast<std::int32_t>(gain));
    const auto offsets = hn::Set(wide, static_cast<std::int32_t>(offset));
    const auto white = hn::Set(wide, std::numeric_limits<Sample>::max());
    // Streaming stores write whole blocks of 16 bytes: narrower vectors keep the ordinary store.
    constexpr bool kStreams = kStream && hn::MaxLanes(narrow) * sizeof(Sample) >= 16;
    if constexpr (kStreams) {
        const std::size_t vectorBytes = lanes * sizeof(Sample);
        while (fitsLanes && x < width && reinterpret_cast<std::uintptr_t>(destination + x) % vectorBytes != 0)
            plainPixel(x++);
    }
    for (; fitsLanes && x + lanes <= width; x += lanes) {
        const auto products = hn::PromoteTo(wide, hn::LoadU(narrow, Samples(source + x))) * gains;
        const auto levels =
            hn::DemoteTo(narrow, hn::Min(hn::ShiftRight<kGainFractionBits>(products) + offsets, white));
        if constexpr (kStreams)
            hn::Stream(levels, narrow, Samples(destination + x));
        else
            hn::StoreU(levels, narrow, Samples(destination + x));
    }
#endif
    for (; x < width; ++x)
        plainPixel(x);
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

template <class Gray>
void GainOffset(const char* trace, const ZROI<Gray>* source, ZROI<Gray>* destination, float gain,
                float offset)
{
    if (!CheckPair(trace, source, destination))
        return;
    const auto kernel = StreamsPastCaches(destination) ? Z_SIMD_KERNEL(GainOffsetRow<Gray, true>)
                                                       : Z_SIMD_KERNEL(GainOffsetRow<Gray, false>);
    ForEachRow([=](const Gray* from, Gray* to, int width) { kernel(from, to, width, gain, offset); }, source,
               destination);
    FinishStreaming();
}

std::array<std::uint8_t, 256> ComponentTable(double gain, double offset)
{
    std::array<std::uint8_t, 256> table;
    for (unsigned int level = 0; level < table.size(); ++level)
        table[level] = Math::Saturate<std::uint8_t>(gain * level + offset);
    return table;
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

void ImgGainOffset(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float gain, float offset)
{
    GainOffset("ImgGainOffset", source, destination, gain, offset);
}

void ImgGainOffset(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, float gain, float offset)
{
    GainOffset("ImgGainOffset (BW16)", source, destination, gain, offset);
}

void ImgGainOffset(const ZROI<ZC24>* source, ZROI<ZC24>* destination, ZColor gain, ZColor offset)
{
    if (!CheckPair("ImgGainOffset", source, destination))
        return;
    const auto table0 = ComponentTable(gain.X, offset.X);
    const auto table1 = ComponentTable(gain.Y, offset.Y);
    const auto table2 = ComponentTable(gain.Z, offset.Z);
    ForEachPixel(
        [&](ZC24 from, ZC24& to) {
            to = {table0[from.m_un8C0], table1[from.m_un8C1], table2[from.m_un8C2]};
        },
        source, destination);
}
#endif
