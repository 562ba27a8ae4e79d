// Two images of one size trade their pixel memory, without a copy. Texts, pixel dimensions, masks and
// sub-ROIs stay with their image. The error code is 0 afterwards, or 1403 when the sizes differ.
#pragma once

#include "core/Image.h"

/// For ZBW8, ZBW16, ZC15, ZC16, ZC24 and ZC24A.
template <class T>
void ZSwapImages(ZImage<T>* a, ZImage<T>* b);

/// The same under the library's own trace name. The other types, floating-point apart, give error 32766.
template <class T>
void _SwapImages(ZImage<T>* a, ZImage<T>* b);
