// Scaling by nearest neighbour, for ZBW8, ZBW16, ZC15, ZC16, ZC24 and ZC24A.
#pragma once

#include "core/Image.h"

#include <type_traits>

/// Gives destination pixel (x, y) the source pixel (x * source width / destination width, and likewise
/// for y), rounded down. The two must not overlap. An empty source gives error 1400.
template <class T>
void ZResize(const ZROI<T>* source, ZROI<T>* destination);

/// Gives `destination`, or for null the source itself, the scaled size and pixels in a buffer of its own.
/// A negative or infinite factor gives error 1007, and an empty result 1400; nothing changes then.
template <class T>
void ImgRescale(ZImage<T>* source, std::type_identity_t<ZImage<T>>* destination, float factorX,
                float factorY);

template <class T>
void ImgRescale(ZImage<T>* image, float factorX, float factorY)
{
    ImgRescale(image, nullptr, factorX, factorY);
}
