#include "operators/Quantization.h"

#include "core/Math.h"
#include "core/ThreadState.h"

#include <algorithm>
#include <array>

namespace Zendrel::Imavio {
namespace {

/// The rule of one component.
struct Scale {
    std::uint8_t ToByte(float value) const
    {
        // In single precision, a lightness of 50 would round up to 128.
        return Math::Saturate<std::uint8_t>(double{std::clamp(value, lowest, highest)} * factor + offset);
    }
    float FromByte(std::uint8_t byte) const { return (byte - offset) * inverseFactor; }

    float lowest;
    float highest;
    float factor;
    float inverseFactor;
    float offset;
};

constexpr Scale kFullUnit{0, 0.99999f, 256, 0.00390625f, 0};
constexpr Scale kVideoUnit{0, 0.99999f, 220, 0.0045454544f, 16};
constexpr Scale kFullChroma{-0.5f, 0.49999f, 256, 0.00390625f, 128};
constexpr Scale kVideoChroma{-0.5f, 0.49999f, 225, 0.0044444446f, 128.5f};
constexpr Scale kLightness{0, 99.99f, 2.56f, 0.390625f, 0};
constexpr Scale kOpponent{-128, 127.99f, 1, 1, 128};
constexpr Scale kPolarChroma{0, 255.99f, 1, 1, 0};
constexpr Scale kPolarHue{0, 0.9999f, 256, 0.00390625f, 0};

std::array<Scale, 3> ScalesOf(Z_COLOR_SYSTEM system, Z_COLOR_QUANTIZATION quantization)
{
    const bool isFullRange = quantization == Z_COLOR_QUANTIZATION_FULL_RANGE;
    const Scale unit = isFullRange ? kFullUnit : kVideoUnit;
    const Scale chroma = isFullRange ? kFullChroma : kVideoChroma;
    switch (system) {
    case Z_COLOR_SYSTEM_RGB: return {unit, unit, unit};
    case Z_COLOR_SYSTEM_YUV:
    case Z_COLOR_SYSTEM_YIQ: return {unit, chroma, chroma};
    case Z_COLOR_SYSTEM_LAB:
    case Z_COLOR_SYSTEM_LUV: return {kLightness, kOpponent, kOpponent};
    case Z_COLOR_SYSTEM_LCH: return {kLightness, kPolarChroma, kPolarHue};
    default: return {kFullUnit, kFullUnit, kFullUnit};
    }
}

} // namespace

bool HasColorType(Z_COLOR_SYSTEM system)
{
    return system >= Z_COLOR_SYSTEM_XYZ && system <= Z_COLOR_SYSTEM_YSH;
}

ZC24 Quantize(Z_COLOR_SYSTEM system, ZColor color)
{
    const auto [first, second, third] = ScalesOf(system, ClrGetDstQuantization());
    return {first.ToByte(color.X), second.ToByte(color.Y), third.ToByte(color.Z)};
}

ZColor Dequantize(Z_COLOR_SYSTEM system, ZC24 pixel)
{
    const auto [first, second, third] =
        ScalesOf(system, system == Z_COLOR_SYSTEM_RGB ? ClrGetSrcQuantization() : ClrGetDstQuantization());
    return {first.FromByte(pixel.m_un8C0), second.FromByte(pixel.m_un8C1), third.FromByte(pixel.m_un8C2)};
}

} // namespace Zendrel::Imavio

using Zendrel::Imavio::Dequantize;
using Zendrel::Imavio::Quantize;

void ClrSetSrcQuantization(Z_COLOR_QUANTIZATION quantization)
{
    ZGetTLSPtr()->eSrcQuantization = quantization;
}

Z_COLOR_QUANTIZATION ClrGetSrcQuantization()
{
    return ZGetTLSPtr()->eSrcQuantization;
}

void ClrSetDstQuantization(Z_COLOR_QUANTIZATION quantization)
{
    ZGetTLSPtr()->eDstQuantization = quantization;
}

Z_COLOR_QUANTIZATION ClrGetDstQuantization()
{
    return ZGetTLSPtr()->eDstQuantization;
}

void ClrQuantize(ZRGB color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_RGB, color);
}

void ClrDequantize(ZC24 pixel, ZRGB& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_RGB, pixel);
}

void ClrQuantize(ZXYZ color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_XYZ, color);
}

void ClrDequantize(ZC24 pixel, ZXYZ& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_XYZ, pixel);
}

void ClrQuantize(ZYUV color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_YUV, color);
}

void ClrDequantize(ZC24 pixel, ZYUV& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_YUV, pixel);
}

void ClrQuantize(ZYIQ color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_YIQ, color);
}

void ClrDequantize(ZC24 pixel, ZYIQ& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_YIQ, pixel);
}

void ClrQuantize(ZLAB color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_LAB, color);
}

void ClrDequantize(ZC24 pixel, ZLAB& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_LAB, pixel);
}

void ClrQuantize(ZLCH color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_LCH, color);
}

void ClrDequantize(ZC24 pixel, ZLCH& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_LCH, pixel);
}

void ClrQuantize(ZLUV color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_LUV, color);
}

void ClrDequantize(ZC24 pixel, ZLUV& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_LUV, pixel);
}

void ClrQuantize(ZISH color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_ISH, color);
}

void ClrDequantize(ZC24 pixel, ZISH& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_ISH, pixel);
}

void ClrQuantize(ZLSH color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_LSH, color);
}

void ClrDequantize(ZC24 pixel, ZLSH& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_LSH, pixel);
}

void ClrQuantize(ZVSH color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_VSH, color);
}

void ClrDequantize(ZC24 pixel, ZVSH& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_VSH, pixel);
}

void ClrQuantize(ZYSH color, ZC24& pixel)
{
    pixel = Quantize(Z_COLOR_SYSTEM_YSH, color);
}

void ClrDequantize(ZC24 pixel, ZYSH& color)
{
    color = Dequantize(Z_COLOR_SYSTEM_YSH, pixel);
}
