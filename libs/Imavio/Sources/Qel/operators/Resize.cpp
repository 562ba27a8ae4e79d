#include "operators/Resize.h"

#include "core/Math.h"
#include "core/SwapImages.h"
#include "operators/detail/Operands.h"
#include "operators/detail/ResizePlan.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <cmath>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/Resize.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

template <std::size_t kPixelBytes>
void ResizeRow(const std::uint8_t* source, std::uint8_t* destination, const ResizePlan& plan)
{
    std::size_t x = 0;
#if Z_SIMD_TARGET
    namespace hn = hwy::HWY_NAMESPACE;
    const hn::FixedTag<std::uint8_t, ResizePlan::kWindowBytes> window;
    for (const ResizePlan::Shuffle& shuffle : plan.shuffles) {
        const auto pixels = hn::TableLookupBytes(hn::LoadU(window, source + shuffle.sourceByte),
                                                 hn::LoadU(window, shuffle.indices.data()));
        hn::StoreU(pixels, window, destination + shuffle.destinationByte);
    }
    x = plan.shuffledPixels;
#endif
    for (; x < plan.sourceColumns.size(); ++x)
        std::memmove(destination + x * kPixelBytes, source + plan.sourceColumns[x] * kPixelBytes,
                     kPixelBytes);
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

template <std::size_t kPixelBytes>
void ResizeRows(const Rows<const std::uint8_t>& from, const Rows<std::uint8_t>& to)
{
    const ResizePlan plan(from.width, to.width, kPixelBytes);
    const auto resizeRow = Z_SIMD_KERNEL(ResizeRow<kPixelBytes>);
    int previousRow = -1;
    for (int y = 0; y < to.height; ++y) {
        const auto row = static_cast<int>(std::int64_t{y} * from.height / to.height);
        if (row == previousRow)
            std::memmove(to[y], to[y - 1], to.width * kPixelBytes);
        else
            resizeRow(from[row], to[y], plan);
        previousRow = row;
    }
}

bool IsScaleFactor(float factor)
{
    return std::isfinite(factor) && factor >= 0;
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

template <class T>
void ZResize(const ZROI<T>* source, ZROI<T>* destination)
{
    constexpr const char* kTrace = "ZResize";
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination)}))
        return;
    const Rows<const std::uint8_t> from(source);
    const Rows<std::uint8_t> to(destination);
    try {
        if (from.IsEmpty())
            ZRaiseError(Z_ERROR_NO_IMAGE_MEMORY, kTrace);
        else if (!to.IsEmpty())
            ResizeRows<sizeof(T)>(from, to);
    } catch (const std::bad_alloc&) {
        ZRaiseError(Z_ERROR_NO_MEMORY, kTrace);
    }
}

template <class T>
void ImgRescale(ZImage<T>* source, std::type_identity_t<ZImage<T>>* destination, float factorX, float factorY)
{
    constexpr const char* kTrace = "ImgRescale";
    if (!CheckOperands(kTrace, {HasPixels(source)}))
        return;
    if (!IsScaleFactor(factorX) || !IsScaleFactor(factorY)) {
        ZRaiseError(Z_ERROR_PARAMETERS_OUT_OF_RANGE, kTrace);
        return;
    }

    ZImage<T> scaled(Math::Round(source->GetWidth() * double{factorX}),
                     Math::Round(source->GetHeight() * double{factorY}));
    ZResize(source, &scaled);
    if (ZTraceError(kTrace) != Z_OK)
        return;

    if (!destination)
        destination = source;
    destination->SetSize(&scaled);
    if (ZGetError() == Z_ERROR_NO_MEMORY)
        ZTraceError(kTrace);
    else
        _SwapImages(&scaled, destination);
}

#define INSTANTIATE_RESIZE(T)                        \
    template void ZResize(const ZROI<T>*, ZROI<T>*); \
    template void ImgRescale<T>(ZImage<T>*, ZImage<T>*, float, float)

INSTANTIATE_RESIZE(ZBW8);
INSTANTIATE_RESIZE(ZBW16);
INSTANTIATE_RESIZE(ZC15);
INSTANTIATE_RESIZE(ZC16);
INSTANTIATE_RESIZE(ZC24);
INSTANTIATE_RESIZE(ZC24A);
#endif
