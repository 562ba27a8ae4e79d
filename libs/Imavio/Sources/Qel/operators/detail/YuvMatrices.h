// The conversions between RGB and YUV, as matrices in 16.16 fixed point.
#pragma once

#include "core/Pixels.h"

#include <algorithm>
#include <array>

namespace Zendrel::Imavio {

inline constexpr int kMatrixFractionBits = 16;

/// One component of the result: a weighted sum of C0, C1 and C2, rounded down and clamped.
struct ComponentRule {
    std::uint8_t Apply(ZC24 color) const
    {
        const int sum =
            weight0 * color.m_un8C0 + weight1 * color.m_un8C1 + weight2 * color.m_un8C2 + constant;
        return static_cast<std::uint8_t>(std::clamp(sum >> kMatrixFractionBits, lowest, highest));
    }

    int weight0;
    int weight1;
    int weight2;
    int constant;
    int lowest;
    int highest;
};

using ColorMatrix = std::array<ComponentRule, 3>;

inline constexpr int kMatrixOne = 1 << kMatrixFractionBits;
inline constexpr int kChromaBias = 128 * kMatrixOne;

// Each table is indexed by Z_COLOR_QUANTIZATION.
inline constexpr ColorMatrix kRgbToYuv[] = {
    {{{19595, 38469, 7471, 0, 0, 255},
      {-11075, -21692, 32768, kChromaBias, 0, 255},
      {32768, -27459, -5308, kChromaBias, 0, 255}}},
    {{{19595, 38469, 7471, 0, 16, 235},
      {-11337, -22216, 33488, kChromaBias, 16, 240},
      {33488, -28114, -5439, kChromaBias, 16, 240}}},
};
inline constexpr ColorMatrix kYuvToRgb[] = {
    {{{kMatrixOne, 0, 91881, -11760768, 0, 255},
      {kMatrixOne, -22544, -46792, 8875008, 0, 255},
      {kMatrixOne, 116129, 0, -14864512, 0, 255}}},
    {{{kMatrixOne, 0, 89849, -11500672, 16, 235},
      {kMatrixOne, -22020, -45744, 8673792, 16, 235},
      {kMatrixOne, 113508, 0, -14529024, 16, 235}}},
};

} // namespace Zendrel::Imavio
