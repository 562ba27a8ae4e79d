// Conversions between pixel types. The operands have one size (else error 1403) and pixel memory (1400).
#pragma once

#include "core/ROI.h"
#include "operators/Bilevel.h"

// Gray to gray: a left shift to a deeper type, a right shift to a shallower one, by `shift` modulo 32.
// Bits that do not fit are lost.

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZBW16>* destination, unsigned int shift);
void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZBW32>* destination, unsigned int shift);
void ImgConvert(const ZROI<ZBW16>* source, ZROI<ZBW8>* destination, unsigned int shift);
void ImgConvert(const ZROI<ZBW16>* source, ZROI<ZBW32>* destination, unsigned int shift);
void ImgConvert(const ZROI<ZBW32>* source, ZROI<ZBW8>* destination, unsigned int shift);
void ImgConvert(const ZROI<ZBW32>* source, ZROI<ZBW16>* destination, unsigned int shift);

/// Each gray, followed by the neutral chroma byte 128.
void ImgConvertTo422(const ZROI<ZBW8>* source, ZROI<ZBW16>* destination);

// Components are cut to their high bits or filled up with zeros, and gray is their mean, rounded
// down. The spare bit of a ZC15 and the alpha of a ZC24A keep their values in a destination.

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZC15>* destination);
void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZC16>* destination);
void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZC24>* destination);
void ImgConvert(const ZROI<ZC15>* source, ZROI<ZBW8>* destination);
void ImgConvert(const ZROI<ZC15>* source, ZROI<ZC24>* destination);
void ImgConvert(const ZROI<ZC16>* source, ZROI<ZBW8>* destination);
void ImgConvert(const ZROI<ZC16>* source, ZROI<ZC24>* destination);
/// Takes a third as 85/256, so white gives 254.
void ImgConvert(const ZROI<ZC24>* source, ZROI<ZBW8>* destination);
void ImgConvert(const ZROI<ZC24>* source, ZROI<ZC15>* destination);
void ImgConvert(const ZROI<ZC24>* source, ZROI<ZC16>* destination);
void ImgConvert(const ZROI<ZC24>* source, ZROI<ZC24A>* destination);
void ImgConvert(const ZROI<ZC24A>* source, ZROI<ZC24>* destination);

/// Join and split colour and alpha.
void ImgConvert(const ZROI<ZC24>* color, const ZROI<ZBW8>* alpha, ZROI<ZC24A>* destination);
void ImgConvert(const ZROI<ZC24A>* source, ZROI<ZC24>* color, ZROI<ZBW8>* alpha);
