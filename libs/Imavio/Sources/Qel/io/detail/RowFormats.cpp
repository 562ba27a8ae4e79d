#include "io/detail/RowFormats.h"

#include "operators/detail/Simd.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "io/detail/RowFormats.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::Files::HWY_NAMESPACE {
namespace {

void SwapRedAndBlueRow(const std::uint8_t* source, std::uint8_t* destination, std::size_t width)
{
    std::size_t x = 0;
#if Z_SIMD_TARGET
    namespace hn = hwy::HWY_NAMESPACE;
    const hn::ScalableTag<std::uint8_t> d;
    for (; x + hn::Lanes(d) <= width; x += hn::Lanes(d)) {
        hn::Vec<decltype(d)> first, second, third;
        hn::LoadInterleaved3(d, source + 3 * x, first, second, third);
        hn::StoreInterleaved3(third, second, first, d, destination + 3 * x);
    }
#endif
    for (; x < width; ++x)
        std::reverse_copy(source + 3 * x, source + 3 * x + 3, destination + 3 * x);
}

} // namespace
} // namespace Zendrel::Imavio::Files::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio::Files {
namespace {

constexpr unsigned kFirstPixelBit = 0x80;

} // namespace

void SwapRedAndBlue(std::span<const std::uint8_t> source, std::uint8_t* destination)
{
    Z_SIMD_KERNEL(SwapRedAndBlueRow)(source.data(), destination, source.size() / 3);
}

void DropFourthBytes(const std::uint8_t* source, std::span<std::uint8_t> destination)
{
    for (std::size_t x = 0; x < destination.size() / 3; ++x)
        std::copy_n(source + 4 * x, 3, &destination[3 * x]);
}

void ReverseSampleBytes(std::span<std::uint8_t> row, std::size_t sampleBytes)
{
    for (std::size_t offset = 0; offset < row.size(); offset += sampleBytes)
        std::ranges::reverse(row.subspan(offset, sampleBytes));
}

void PackBilevel(std::span<const std::uint8_t> gray, std::uint8_t threshold, std::uint8_t* bits)
{
    std::fill_n(bits, (gray.size() + 7) / 8, 0);
    for (std::size_t x = 0; x < gray.size(); ++x)
        bits[x / 8] |= gray[x] >= threshold ? kFirstPixelBit >> x % 8 : 0;
}

void UnpackBilevel(const std::uint8_t* bits, std::span<std::uint8_t> gray)
{
    for (std::size_t x = 0; x < gray.size(); ++x)
        gray[x] = (bits[x / 8] & kFirstPixelBit >> x % 8) != 0 ? UINT8_MAX : 0;
}

void AlignBilevel(const std::uint8_t* source, unsigned bitIndex, std::size_t width, std::uint8_t* destination)
{
    const std::size_t sourceBytes = (bitIndex + width + 7) / 8;
    for (std::size_t i = 0; i < (width + 7) / 8; ++i) {
        const unsigned next = i + 1 < sourceBytes ? source[i + 1] : 0;
        destination[i] = static_cast<std::uint8_t>(source[i] << bitIndex | next >> (8 - bitIndex));
    }
}

void ClearBilevelPadding(std::span<std::uint8_t> bits, std::size_t width)
{
    if (width % 8 != 0)
        bits.back() &= ~(UINT8_MAX >> width % 8);
}

} // namespace Zendrel::Imavio::Files
#endif
