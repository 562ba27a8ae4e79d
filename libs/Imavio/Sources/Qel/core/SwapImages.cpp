#include "core/SwapImages.h"

#include <algorithm>

namespace {

struct SwapTraces {
    Z_PIXEL_TYPE type;
    const char* internal;
    const char* published; // null for a type that cannot be swapped
};

constexpr SwapTraces kTraces[] = {
    {Z_PIXEL_TYPE_BW8, "ZImage::SwapImages ( BW8)", "ZSwapImages ( BW8)"},
    {Z_PIXEL_TYPE_BW16, "ZImage::SwapImages( BW16)", "ZSwapImages ( BW16)"},
    {Z_PIXEL_TYPE_C15, "ZImage::SwapImages( C15)", "ZSwapImages ( C15)"},
    {Z_PIXEL_TYPE_C16, "ZImage::SwapImages( C16)", "ZSwapImages ( C16)"},
    {Z_PIXEL_TYPE_C24, "ZImage::SwapImages( C24)", "ZSwapImages ( C24)"},
    {Z_PIXEL_TYPE_C24A, "ZImage::SwapImages( C24A)", "ZSwapImages ( C24A)"},
    {Z_PIXEL_TYPE_BW1, "ZImage<ZBW1>::SwapImages", nullptr},
    {Z_PIXEL_TYPE_BW32, "ZImage<ZBW32>::SwapImages", nullptr},
    {Z_PIXEL_TYPE_YUY2, "ZImage<ZYUY2>::SwapImages", nullptr},
    {Z_PIXEL_TYPE_SUBPIXEL64, "ZImage<ZSubPixel64>::SwapImages", nullptr},
    {Z_PIXEL_TYPE_COMPLEX64, "ZImage<ZComplex64>::SwapImages", nullptr},
    {Z_PIXEL_TYPE_RAW32, "ZImage<ZRaw32>::SwapImages", nullptr},
    {Z_PIXEL_TYPE_RAW96, "ZImage<ZRaw96>::SwapImages", nullptr},
};

template <class T>
constexpr SwapTraces kTracesOf = *std::ranges::find(kTraces, kPixelTraits<T>.type, &SwapTraces::type);

template <class T>
void Swap(ZImage<T>* a, ZImage<T>* b, const char* trace)
{
    if (!kTracesOf<T>.published)
        ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, trace);
    else if (a->SameSize(b) != Z_OK)
        ZTraceError(trace);
    else if (a != b)
        a->ExchangeBuffers(*b);
}

} // namespace

template <class T>
void ZSwapImages(ZImage<T>* a, ZImage<T>* b)
{
    Swap(a, b, kTracesOf<T>.published);
}

template <class T>
void _SwapImages(ZImage<T>* a, ZImage<T>* b)
{
    Swap(a, b, kTracesOf<T>.internal);
}

#define INSTANTIATE_REFUSAL(T) template void _SwapImages(ZImage<T>*, ZImage<T>*)
#define INSTANTIATE_SWAP(T)                            \
    template void _SwapImages(ZImage<T>*, ZImage<T>*); \
    template void ZSwapImages(ZImage<T>*, ZImage<T>*)

INSTANTIATE_SWAP(ZBW8);
INSTANTIATE_SWAP(ZBW16);
INSTANTIATE_SWAP(ZC15);
INSTANTIATE_SWAP(ZC16);
INSTANTIATE_SWAP(ZC24);
INSTANTIATE_SWAP(ZC24A);
INSTANTIATE_REFUSAL(ZBW1);
INSTANTIATE_REFUSAL(ZBW32);
INSTANTIATE_REFUSAL(ZYUY2);
INSTANTIATE_REFUSAL(ZSubPixel64);
INSTANTIATE_REFUSAL(ZComplex64);
INSTANTIATE_REFUSAL(ZRaw32);
INSTANTIATE_REFUSAL(ZRaw96);
