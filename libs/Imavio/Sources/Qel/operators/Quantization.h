// How the colours of each system are stored in the three bytes of a pixel.
#pragma once

#include "core/ColorSystem.h"
#include "operators/ColorTypes.h"

// Settings of the calling thread. Dequantizing RGB follows the source setting; quantizing RGB, and both
// directions of YUV and YIQ, follow the destination setting.
void ClrSetSrcQuantization(Z_COLOR_QUANTIZATION quantization);
Z_COLOR_QUANTIZATION ClrGetSrcQuantization();
void ClrSetDstQuantization(Z_COLOR_QUANTIZATION quantization);
Z_COLOR_QUANTIZATION ClrGetDstQuantization();

// These clamp each component to the range of its system, and truncate.
void ClrQuantize(ZRGB color, ZC24& pixel);
void ClrQuantize(ZXYZ color, ZC24& pixel);
void ClrQuantize(ZYUV color, ZC24& pixel);
void ClrQuantize(ZYIQ color, ZC24& pixel);
void ClrQuantize(ZLAB color, ZC24& pixel);
void ClrQuantize(ZLCH color, ZC24& pixel);
void ClrQuantize(ZLUV color, ZC24& pixel);
void ClrQuantize(ZISH color, ZC24& pixel);
void ClrQuantize(ZLSH color, ZC24& pixel);
void ClrQuantize(ZVSH color, ZC24& pixel);
void ClrQuantize(ZYSH color, ZC24& pixel);

void ClrDequantize(ZC24 pixel, ZRGB& color);
void ClrDequantize(ZC24 pixel, ZXYZ& color);
void ClrDequantize(ZC24 pixel, ZYUV& color);
void ClrDequantize(ZC24 pixel, ZYIQ& color);
void ClrDequantize(ZC24 pixel, ZLAB& color);
void ClrDequantize(ZC24 pixel, ZLCH& color);
void ClrDequantize(ZC24 pixel, ZLUV& color);
void ClrDequantize(ZC24 pixel, ZISH& color);
void ClrDequantize(ZC24 pixel, ZLSH& color);
void ClrDequantize(ZC24 pixel, ZVSH& color);
void ClrDequantize(ZC24 pixel, ZYSH& color);

namespace Zendrel::Imavio {

/// Whether `system` is one of the eleven that have a colour type.
bool HasColorType(Z_COLOR_SYSTEM system);
// The overloads above, chosen at run time among those systems.
ZC24 Quantize(Z_COLOR_SYSTEM system, ZColor color);
ZColor Dequantize(Z_COLOR_SYSTEM system, ZC24 pixel);

} // namespace Zendrel::Imavio
