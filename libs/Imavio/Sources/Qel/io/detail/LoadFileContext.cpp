#include "io/detail/LoadFileContext.h"

#include "core/Exception.h"

namespace Zendrel::Imavio::Files {
namespace {

void ThrowOnError()
{
    if (ZGetError() != 0)
        throw Exception(ZGetError());
}

void SizeTarget(ZGenericROI& target, int width, int height)
{
    if (target.IsAnROI()) {
        if (target.GetWidth() != width || target.GetHeight() != height)
            throw Exception(Z_ERROR_NOT_SAME_SIZE);
        return;
    }
    target.SetSize(width, height);
    // Sub-ROIs that no longer fit have been moved back inside, which is no reason to stop.
    if (ZGetError() == Z_ERROR_ROI_OUT_OF_PARENT)
        ZOk();
    ThrowOnError();
}

} // namespace

void SetImage(LoadFileContext& context)
{
    ZGenericROI& target = context.target;
    ZOk();
    SizeTarget(target, static_cast<int>(context.width), static_cast<int>(context.height));

    context.rowPitch = target.GetRowPitch();
    context.rowBytes = (std::size_t{context.width} * target.GetBitsPerPixel() + 7) / 8;
    context.pixels = static_cast<std::uint8_t*>(target.GetGenericImagePtr(0, 0));
    if (context.xResolution != 0 && context.yResolution != 0)
        target.SetResolution(context.xResolution, context.yResolution, context.unit);
    else
        target.SetResolution(1, 1, &ZUnitNone);
    ThrowOnError();

    if (!context.pixels)
        throw Exception(Z_ERROR_NO_IMAGE_MEMORY);
}

Z_ERRORS ExpectedDepthError(const LoadFileContext& context)
{
    switch (context.componentBits) {
    case 1: return Z_ERROR_BW1_EXPECTED;
    case 8: return Z_ERROR_BW8_EXPECTED;
    case 16: return Z_ERROR_BW16_EXPECTED;
    default: return Z_ERROR_BW32_EXPECTED;
    }
}

} // namespace Zendrel::Imavio::Files
