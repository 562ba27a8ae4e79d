// Conversions of single colours between RGB and the other colour systems. Hues are in turns.
//
// Each conversion also has a form between pixels, which dequantizes by the rule of its source system,
// converts, and quantizes by the rule of its target system (Quantization.h).
#pragma once

#include "core/ColorSystem.h"
#include "operators/ColorTypes.h"

/// The primaries between RGB and XYZ, for the calling thread.
void ClrSetRGBStandard(Z_RGB_STANDARD standard);
Z_RGB_STANDARD ClrGetRGBStandard();

// Declares `Name(From, To&)` and its form between pixels.
#define Z_DECLARE_CONVERSION(Name, From, To) \
    void Name(From in, To& out);             \
    void Name(ZC24 in, ZC24& out)

Z_DECLARE_CONVERSION(ClrRGBToXYZ, ZRGB, ZXYZ);
Z_DECLARE_CONVERSION(ClrXYZToRGB, ZXYZ, ZRGB);
/// The chromaticity: XYZ divided by X + Y + Z, or 0 for black.
Z_DECLARE_CONVERSION(ClrRGBToReducedXYZ, ZRGB, ZXYZ);
Z_DECLARE_CONVERSION(ClrRGBToYUV, ZRGB, ZYUV);
Z_DECLARE_CONVERSION(ClrYUVToRGB, ZYUV, ZRGB);
Z_DECLARE_CONVERSION(ClrRGBToYIQ, ZRGB, ZYIQ);
Z_DECLARE_CONVERSION(ClrYIQToRGB, ZYIQ, ZRGB);
Z_DECLARE_CONVERSION(ClrXYZToLAB, ZXYZ, ZLAB);
Z_DECLARE_CONVERSION(ClrLABToXYZ, ZLAB, ZXYZ);
Z_DECLARE_CONVERSION(ClrRGBToLAB, ZRGB, ZLAB);
Z_DECLARE_CONVERSION(ClrLABToRGB, ZLAB, ZRGB);
Z_DECLARE_CONVERSION(ClrRGBToLCH, ZRGB, ZLCH);
Z_DECLARE_CONVERSION(ClrLCHToRGB, ZLCH, ZRGB);
Z_DECLARE_CONVERSION(ClrXYZToLUV, ZXYZ, ZLUV);
Z_DECLARE_CONVERSION(ClrLUVToXYZ, ZLUV, ZXYZ);
Z_DECLARE_CONVERSION(ClrRGBToLUV, ZRGB, ZLUV);
Z_DECLARE_CONVERSION(ClrLUVToRGB, ZLUV, ZRGB);
Z_DECLARE_CONVERSION(ClrRGBToLSH, ZRGB, ZLSH);
Z_DECLARE_CONVERSION(ClrLSHToRGB, ZLSH, ZRGB);
Z_DECLARE_CONVERSION(ClrRGBToVSH, ZRGB, ZVSH);
Z_DECLARE_CONVERSION(ClrVSHToRGB, ZVSH, ZRGB);
Z_DECLARE_CONVERSION(ClrRGBToISH, ZRGB, ZISH);
Z_DECLARE_CONVERSION(ClrISHToRGB, ZISH, ZRGB);
Z_DECLARE_CONVERSION(ClrRGBToYSH, ZRGB, ZYSH);
Z_DECLARE_CONVERSION(ClrYSHToRGB, ZYSH, ZRGB);

#undef Z_DECLARE_CONVERSION

namespace Zendrel::Imavio {

/// From RGB into one of the eleven systems that have a colour type (RGB itself unchanged), or the other way.
/// False for any other system.
bool ConvertFromRGB(Z_COLOR_SYSTEM system, ZColor rgb, ZColor& out);
bool ConvertToRGB(Z_COLOR_SYSTEM system, ZColor color, ZColor& rgb);

} // namespace Zendrel::Imavio
