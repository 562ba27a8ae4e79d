// The fixed-point walk behind the affine transforms.
#pragma once

#include "core/Math.h"
#include "operators/detail/Rows.h"

namespace Zendrel::Imavio {

constexpr int kFractionBits = 16;
constexpr std::int64_t kOnePixel = 1 << kFractionBits;

/// One source coordinate as a function of the destination position, in 65536ths of a pixel.
struct InverseAxis {
    InverseAxis(double perColumnPixels, double perRowPixels, double originPixels)
        : perColumn(ToFixed(perColumnPixels)), perRow(ToFixed(perRowPixels)), origin(ToFixed(originPixels))
    {
    }

    static std::int64_t ToFixed(double pixels) { return Math::Saturate<std::int64_t>(pixels * kOnePixel); }

    std::int64_t perColumn;
    std::int64_t perRow;
    std::int64_t origin;
};

/// Fills `to`. `weightBits` is 0 for the nearest pixel.
void SampleAffine(const Rows<const ZBW8>& from, const Rows<ZBW8>& to, const InverseAxis& x,
                  const InverseAxis& y, int weightBits);

/// A stretch of a destination row, and the source position of its first pixel.
struct SampleRun {
    std::uint8_t* pixels;
    int length;
    std::int64_t x;
    std::int64_t y;
    std::int64_t stepX;
    std::int64_t stepY;
};

/// Blends the pixels on both sides of a position that was moved on by half a pixel. Within half a pixel
/// of an edge both sides are the edge.
inline std::uint8_t Blend(const Rows<const ZBW8>& from, std::int64_t x, std::int64_t y, int weightBits)
{
    const auto right = static_cast<int>(x >> kFractionBits);
    const auto below = static_cast<int>(y >> kFractionBits);
    const auto mix = [weightBits](int first, int second, std::int64_t position) {
        const auto weight = static_cast<int>(position % kOnePixel >> (kFractionBits - weightBits));
        return (first << weightBits) + weight * (second - first);
    };
    const auto mixRow = [&](const ZBW8* row) {
        return mix(row[right - (right > 0)], row[right - (right == from.width)], x);
    };
    const int value = mix(mixRow(from[below - (below > 0)]), mixRow(from[below - (below == from.height)]), y);
    return static_cast<std::uint8_t>(value >> 2 * weightBits);
}

} // namespace Zendrel::Imavio
