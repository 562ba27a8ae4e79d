// Operators that give each pixel a new colour. Those between colour images work in place.
//
// The operands need pixel memory (1400) and one size (1403). A colour source must be tagged with the system
// that the transform expects (9000), and the destination is tagged with the one that it produces.
#pragma once

#include "core/ROI.h"

class ZColorLookup;

/// The colour of each gray level.
struct ZPseudoColorLookup {
    ZC24 m_Colors[256];
};

/// Leaves the destination's colour system as it is.
void ClrPseudoColor(const ZROI<ZBW8>* source, ZROI<ZC24>* destination, const ZPseudoColorLookup* lookup);

void ClrTransform(const ZROI<ZC24>* source, ZROI<ZC24>* destination, const ZColorLookup* lookup);
void ClrTransform(const ZROI<ZC24>* source, ZROI<ZC24>* destination, void (*function)(ZC24, ZC24&),
                  Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut);
/// Calls `function` on unquantized colours; RGB counts as full range here, whatever the thread's settings.
/// A system without a colour type gives 9002.
void ClrTransform(const ZROI<ZC24>* source, ZROI<ZC24>* destination, void (*function)(ZColor, ZColor&),
                  Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut);

// BT.601 in fixed point. The video range clamps and does not rescale. Any other quantization gives 1013.
void ClrRGBToYUV(const ZROI<ZC24>* source, ZROI<ZC24>* destination,
                 Z_COLOR_QUANTIZATION quantization = Z_COLOR_QUANTIZATION_FULL_RANGE);
void ClrYUVToRGB(const ZROI<ZC24>* source, ZROI<ZC24>* destination,
                 Z_COLOR_QUANTIZATION quantization = Z_COLOR_QUANTIZATION_FULL_RANGE);
