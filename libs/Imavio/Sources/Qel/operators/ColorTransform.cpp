#include "operators/ColorTransform.h"

#include "operators/ColorLookup.h"
#include "operators/Quantization.h"
#include "operators/detail/Colors.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"
#include "operators/detail/YuvMatrices.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/ColorTransform.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

#if Z_SIMD_TARGET
namespace hn = hwy::HWY_NAMESPACE;
constexpr hn::ScalableTag<std::uint8_t> kBytes;
constexpr hn::ScalableTag<std::int32_t> kWide;
using Bytes = hn::Vec<decltype(kBytes)>;
using Wide = hn::Vec<decltype(kWide)>;

// A byte is widened within the 32-bit lane in which it lies, which takes no shuffle: four passes, one for
// each byte of a lane, cover the vector.

template <int kByte>
HWY_INLINE Wide ByteOfLanes(Bytes bytes)
{
    return hn::ShiftRight<8 * kByte>(hn::BitCast(kWide, bytes)) & hn::Set(kWide, UINT8_MAX);
}

template <int kByte>
HWY_INLINE Wide ApplyToByte(const ComponentRule& rule, Bytes c0, Bytes c1, Bytes c2)
{
    const Wide sum = ByteOfLanes<kByte>(c0) * hn::Set(kWide, rule.weight0) +
                     ByteOfLanes<kByte>(c1) * hn::Set(kWide, rule.weight1) +
                     ByteOfLanes<kByte>(c2) * hn::Set(kWide, rule.weight2) + hn::Set(kWide, rule.constant);
    const Wide level = hn::ShiftRight<kMatrixFractionBits>(sum);
    return hn::ShiftLeft<8 * kByte>(
        hn::Clamp(level, hn::Set(kWide, rule.lowest), hn::Set(kWide, rule.highest)));
}

HWY_INLINE Bytes Apply(const ComponentRule& rule, Bytes c0, Bytes c1, Bytes c2)
{
    return hn::BitCast(kBytes, ApplyToByte<0>(rule, c0, c1, c2) | ApplyToByte<1>(rule, c0, c1, c2) |
                                   ApplyToByte<2>(rule, c0, c1, c2) | ApplyToByte<3>(rule, c0, c1, c2));
}
#endif

void MatrixRow(const ZC24* source, ZC24* destination, int width, const ColorMatrix matrix)
{
    int x = 0;
#if Z_SIMD_TARGET
    for (const int lanes = static_cast<int>(hn::Lanes(kBytes)); x + lanes <= width; x += lanes) {
        Bytes c0, c1, c2;
        hn::LoadInterleaved3(kBytes, Samples(source + x), c2, c1, c0);
        hn::StoreInterleaved3(Apply(matrix[2], c0, c1, c2), Apply(matrix[1], c0, c1, c2),
                              Apply(matrix[0], c0, c1, c2), kBytes, Samples(destination + x));
    }
#endif
    for (; x < width; ++x)
        destination[x] = {matrix[0].Apply(source[x]), matrix[1].Apply(source[x]), matrix[2].Apply(source[x])};
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

/// XYZ has the full-range rule of RGB, and no setting changes it.
Z_COLOR_SYSTEM QuantizedAs(Z_COLOR_SYSTEM system)
{
    return system == Z_COLOR_SYSTEM_RGB ? Z_COLOR_SYSTEM_XYZ : system;
}

void ConvertByMatrix(const char* trace, const ZROI<ZC24>* source, Z_COLOR_SYSTEM systemIn,
                     ZROI<ZC24>* destination, Z_COLOR_SYSTEM systemOut, const ColorMatrix (&matrices)[2],
                     unsigned int quantization)
{
    if (!CheckColorSystem(trace, source, systemIn))
        return;
    if (quantization >= std::size(matrices)) {
        ZRaiseError(Z_ERROR_PARAMETER_3_OUT_OF_RANGE, trace);
        return;
    }
    destination->SetColorSystem(systemOut);
    if (!CheckOperands(trace, {HasPixels(source), SameSize(source, destination), HasPixels(destination)}))
        return;
    const auto kernel = Z_SIMD_KERNEL(MatrixRow);
    ForEachRow(
        [&](const ZC24* from, ZC24* to, int width) { kernel(from, to, width, matrices[quantization]); },
        source, destination);
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

void ClrPseudoColor(const ZROI<ZBW8>* source, ZROI<ZC24>* destination, const ZPseudoColorLookup* lookup)
{
    if (CheckPair("ClrPseudoColor", source, destination))
        ForEachPixel([=](ZBW8 level, ZC24& color) { color = lookup->m_Colors[level.Value]; }, source,
                     destination);
}

void ClrTransform(const ZROI<ZC24>* source, ZROI<ZC24>* destination, const ZColorLookup* lookup)
{
    lookup->Transform(source, destination);
}

void ClrTransform(const ZROI<ZC24>* source, ZROI<ZC24>* destination, void (*function)(ZC24, ZC24&),
                  Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut)
{
    constexpr const char* kTrace = "ClrTransform ( using quantized conversion)";
    if (!CheckPair(kTrace, source, destination) || !CheckColorSystem(kTrace, source, systemIn))
        return;
    destination->SetColorSystem(systemOut);
    ForEachPixel(function, source, destination);
}

void ClrTransform(const ZROI<ZC24>* source, ZROI<ZC24>* destination, void (*function)(ZColor, ZColor&),
                  Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut)
{
    constexpr const char* kTrace = "ClrTransform ( using unquantized conversion)";
    if (!CheckPair(kTrace, source, destination) || !CheckColorSystem(kTrace, source, systemIn))
        return;
    if (!HasColorType(systemIn) || !HasColorType(systemOut)) {
        ZRaiseError(Z_ERROR_UNSUPPORTED_COLOR_TRANSFORM, kTrace);
        return;
    }
    destination->SetColorSystem(systemOut);
    const auto transform = [=](ZC24 from, ZC24& to) {
        ZColor result{};
        function(Dequantize(QuantizedAs(systemIn), from), result);
        to = Quantize(QuantizedAs(systemOut), result);
    };
    ForEachPixel(transform, source, destination);
}

void ClrRGBToYUV(const ZROI<ZC24>* source, ZROI<ZC24>* destination, Z_COLOR_QUANTIZATION quantization)
{
    ConvertByMatrix("ClrRGBToYUV", source, Z_COLOR_SYSTEM_RGB, destination, Z_COLOR_SYSTEM_YUV, kRgbToYuv,
                    quantization);
}

void ClrYUVToRGB(const ZROI<ZC24>* source, ZROI<ZC24>* destination, Z_COLOR_QUANTIZATION quantization)
{
    ConvertByMatrix("ClrYUVToRGB", source, Z_COLOR_SYSTEM_YUV, destination, Z_COLOR_SYSTEM_RGB, kYuvToRgb,
                    quantization);
}
#endif
