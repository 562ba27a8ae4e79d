// Projections of an image on a row (one value for each column) or on a column (one for each row): the sums,
// or the averages truncated, of the pixels of that column or row. Colour images are worked by component.
// The image needs pixel memory (1400). Averages over no pixel give 1051.
#pragma once

#include "core/ROI.h"

class ZVector;
class ZBW8Vector;
class ZBW16Vector;
class ZBW32Vector;
class ZC24Vector;

/// Sums, into one group of the histogram layout. Answers the code; 1601 without vector memory.
short ImgProjectOnARow(const ZROI<ZBW8>* source, ZVector* projection);
/// The same; 1400 without vector memory.
short ImgProjectOnAColumn(const ZROI<ZBW8>* source, ZVector* projection);

// Sums that do not fit 32 bits are kept at the largest value.
void ImgProjectOnARow(const ZROI<ZBW8>* source, ZBW32Vector* projection);
void ImgProjectOnARow(const ZROI<ZBW16>* source, ZBW32Vector* projection);
void ImgProjectOnAColumn(const ZROI<ZBW8>* source, ZBW32Vector* projection);
void ImgProjectOnAColumn(const ZROI<ZBW16>* source, ZBW32Vector* projection);

void ImgProjectOnARow(const ZROI<ZBW8>* source, ZBW8Vector* projection);
void ImgProjectOnARow(const ZROI<ZBW16>* source, ZBW16Vector* projection);
void ImgProjectOnARow(const ZROI<ZC24>* source, ZC24Vector* projection);
void ImgProjectOnAColumn(const ZROI<ZBW8>* source, ZBW8Vector* projection);
void ImgProjectOnAColumn(const ZROI<ZBW16>* source, ZBW16Vector* projection);
void ImgProjectOnAColumn(const ZROI<ZC24>* source, ZC24Vector* projection);
