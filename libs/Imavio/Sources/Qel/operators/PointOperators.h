// Operators that compute each destination pixel from the source pixel at the same place, mostly through a
// table. The destination may be the source. The operands need pixel memory (1400) and one size (1403).
#pragma once

#include "core/ROI.h"

class ZVector;
class ZBW8Vector;
class ZBW16Vector;

/// Maps each level through 256 entries. Reports no trace.
void ImgLut(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZBW8* table);
/// The vector needs one group of at least 256 unsigned bytes (1602) and its block (1601). Answers the code.
short ImgLut(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, ZVector* table);
/// The vector must hold 256 elements (1613).
void ImgLut(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZBW8Vector* table);

/// Indexes the table with bits `shift` to `shift` + b - 1 of each pixel, where the table has 2^b entries,
/// b at most 16 (1613); `shift` 0xFFFFFFFF takes the b top bits, and a shift that leaves fewer gives 1014.
void ImgLut(const ZROI<ZBW16>* source, ZROI<ZBW8>* destination, const ZBW8Vector* table, unsigned int shift);
/// 65536 entries, indexed by the pixel.
void ImgLut(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZBW16* table);
/// The vector must hold 65536 elements (1613).
void ImgLut(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZBW16Vector* table);

/// Calls `function` once for each level into a table when `useTable` is set, else once for each pixel.
void ImgTransform(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, ZBW8 (*function)(ZBW8), int useTable);
/// Calls `function` once for each pixel, in reading order.
void ImgTransform(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, ZBW16 (*function)(ZBW16));

/// Gives the image the wanted mean and standard deviation. A source without spread gives 0 everywhere.
/// Answers the code.
short ImgNormalize(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float average, float standardDeviation);
short ImgNormalize(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, float average,
                   float standardDeviation);

/// Flat-field correction: a pixel as bright as `light` becomes `lightValue`, one as dark as `dark`
/// `darkValue`; where the references are equal the result is 65535.
void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 lightValue, const ZROI<ZBW16>* light, ZBW16 darkValue,
                   const ZROI<ZBW16>* dark, ZROI<ZBW16>* destination);
/// With `gain`, source × value / reference (65535 where the reference is 0); without, source + value -
/// reference.
void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 value, const ZROI<ZBW16>* reference,
                   ZROI<ZBW16>* destination, int gain);
/// The same with one reference for each column (1613 unless it has the destination's width), in 12-bit
/// fixed point.
void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 value, const ZBW16Vector* reference,
                   ZROI<ZBW16>* destination, int gain);
void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 lightValue, const ZBW16Vector* light, ZBW16 darkValue,
                   const ZBW16Vector* dark, ZROI<ZBW16>* destination);

/// The number of pixels for which `predicate` answers non-zero; 0 after a failure.
int ImgCount(ZROI<ZBW8>* source, int (*predicate)(ZBW8&));
int ImgCount(ZROI<ZBW16>* source, int (*predicate)(ZBW16&));
int ImgCount(ZROI<ZC24>* source, int (*predicate)(ZC24&));

/// Sets every pixel to `value`.
void ImgCopy(ZBW16 value, ZROI<ZBW16>* destination);
