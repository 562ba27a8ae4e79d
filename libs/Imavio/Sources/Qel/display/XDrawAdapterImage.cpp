// The adapter's drawing of images, and the colormap that this needs at 8 planes.
#include "display/XDrawAdapter.h"

#include "core/Image.h"
#include "core/Math.h"
#include "display/detail/PrivateColormap.h"
#include "display/detail/PutImage.h"
#include "operators/Convert.h"

namespace Zendrel {
namespace {

using namespace Imavio::X11;
using Color::RGBColor;

const PrivateColormap& AdapterColormap()
{
    static const PrivateColormap colormap;
    return colormap;
}

bool IsGray(const Raster& raster)
{
    return raster.type == Z_PIXEL_TYPE_BW8 || raster.type == Z_PIXEL_TYPE_BW16 ||
           raster.type == Z_PIXEL_TYPE_BW32;
}

void PutTinted(const ZDC& dc, const Raster& raster, const RGBColor& tint, const PutOptions& options)
{
    DepthConverter toGray(8);
    const std::optional<Raster> levels = toGray.Convert(raster);
    ZImage<ZC24> tinted(raster.width, raster.height);
    if (!levels || tinted.Void())
        return;
    ZImage<ZBW8> gray;
    levels->WrapIn(gray);
    ComposeC24Image(gray, tint, tinted);
    PutImage(dc, Raster::Of(tinted), options);
}

void PutWholeBytes(const ZDC& dc, const Raster& raster, const RGBColor& tint, const PutOptions& options)
{
    // Colour images too are shown as gray levels at 8 planes.
    XDrawAdapter::SetGraylevelColormap(&dc);
    if (tint != RGBColor::NoColor && options.weight != 1 && IsGray(raster))
        PutTinted(dc, raster, tint, options);
    else
        PutImage(dc, raster, options);
}

void PutBilevel(const ZDC& dc, const ZROI<ZBW1>& image, const RGBColor& tint, const PutOptions& options)
{
    ZImage<ZBW8> gray(image.GetWidth(), image.GetHeight());
    ImgConvert(&image, &gray, UINT8_MAX);
    if (ZSuccess())
        PutWholeBytes(dc, Raster::Of(gray), tint, options);
}

} // namespace

void XDrawAdapter::Image(const ZGenericROI& image, float zoomX, float zoomY, int panX, int panY,
                         double weight, const RGBColor& tint)
{
    if (image.Void())
        return;
    const Z_ERRORS callersError = ZGetError();
    const PutOptions options{.zoomX = zoomX,
                             .zoomY = zoomY != 0 ? zoomY : zoomX,
                             .panX = panX,
                             .panY = panY,
                             .weight = weight,
                             .highColorGray = HighColorGray::MeanOfFields};
    if (image.GetType() == Z_PIXEL_TYPE_BW1)
        PutBilevel(dc_, static_cast<const ZROI<ZBW1>&>(image), tint, options);
    else if (DepthConverter::Accepts(image.GetType()))
        PutWholeBytes(dc_, Raster::Of(image), tint, options);
    ZSetError(callersError);
}

void XDrawAdapter::CheckColormapsCreation(const ZDC* dc)
{
    AdapterColormap().Create(*dc);
}

void XDrawAdapter::SetGraylevelColormap(const ZDC* dc, const ZBW8Vector* lookup)
{
    AdapterColormap().LoadGrayLevels(*dc, lookup);
}

void XDrawAdapter::SetRGBColormap(const ZDC* dc, const ZC24Vector* palette)
{
    if (palette)
        AdapterColormap().LoadPalette(*dc, palette);
    else
        AdapterColormap().LoadColorCube(*dc);
}

void ComposeC24Image(const ZROI<ZBW8>& gray, const RGBColor& color, ZROI<ZC24>& result)
{
    const auto scale = [](int level, int component) {
        return static_cast<std::uint8_t>(level * std::int64_t{component} / UINT8_MAX);
    };
    result.SetColorSystem(Z_COLOR_SYSTEM_RGB);
    for (int y = 0; y < result.GetHeight(); ++y) {
        const ZBW8* levels = gray.GetImagePtr(0, y);
        ZC24* pixels = result.GetImagePtr(0, y);
        for (int x = 0, width = result.GetWidth(); x < width; ++x)
            pixels[x] = {scale(levels[x], color.red), scale(levels[x], color.green),
                         scale(levels[x], color.blue)};
    }
}

} // namespace Zendrel
