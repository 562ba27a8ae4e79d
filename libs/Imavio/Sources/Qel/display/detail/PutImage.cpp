#include "display/detail/PutImage.h"

#include "core/Math.h"
#include "display/detail/ZoomedView.h"

#include "display/detail/XQueries.h"

#include <algorithm>

namespace Zendrel::Imavio::X11 {
namespace {

using Math::Saturate;

// An image goes out in bands that stay in the cache between their conversion and the socket. Smaller ones
// lose more to system calls than they gain: at 60 kB a full-HD frame takes a quarter longer.
constexpr int kBandBytes = 500'000;
constexpr int kBlendingPlanes = 24;

/// The zoomed pixels along one axis that fall inside the drawable.
struct VisibleSpan {
    VisibleSpan(int zoomedSize, int pan, int drawableSize)
        : first(std::max(pan, 0)),
          count(Saturate<int>(std::min<std::int64_t>(zoomedSize, std::int64_t{pan} + drawableSize) - first)),
          position(Saturate<int>(std::int64_t{first} - pan))
    {
    }

    int first;
    int count;
    int position; ///< Of the first, in the drawable.
};

bool IsSupportedDepth(int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

std::uint8_t AlphaOf(const Raster& source, double weight)
{
    return source.type == Z_PIXEL_TYPE_C15 ? Saturate<std::uint8_t>(UINT8_MAX * weight) : UINT8_MAX;
}

bool Describe(const Raster& band, int planes, XImage& image)
{
    image = {};
    image.width = band.width;
    image.height = band.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(const_cast<std::uint8_t*>(band.pixels)); // only read
    image.byte_order = LSBFirst;
    image.bitmap_unit = 8;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = planes;
    image.bytes_per_line = band.pitchBytes;
    image.bits_per_pixel = band.pixelBytes * 8;
    return XInitImage(&image) != 0;
}

/// Mixes a band of 24 planes into the picture of what lies behind it.
void BlendInto(XImage& behind, const Raster& band, double weight)
{
    for (int y = 0; y < band.height; ++y) {
        for (int x = 0; x < band.width; ++x) {
            const unsigned long background = XGetPixel(&behind, x, y);
            unsigned long mixed = 0;
            for (int byte = 0; byte < 3; ++byte) {
                const double level =
                    (background >> 8 * byte & UINT8_MAX) * (1 - weight) + band.At(x, y)[byte] * weight;
                mixed |= Saturate<std::uint8_t>(level) << 8 * byte;
            }
            XPutPixel(&behind, x, y, mixed);
        }
    }
}

bool PutBand(const ZDC& dc, const Raster& band, int x, int y, double weight)
{
    XImage plain;
    if (!Describe(band, ScreenPlanes(dc), plain))
        return false;
    const bool blends = weight != 1 && ScreenPlanes(dc) == kBlendingPlanes;
    const XImageHandle blended = blends ? ReadBack(dc, x, y, band.width, band.height) : nullptr;
    if (blended)
        BlendInto(*blended, band, weight);
    XPutImage(dc.display, dc.drawable, dc.gc, blended ? blended.get() : &plain, 0, 0, x, y, band.width,
              band.height);
    return true;
}

} // namespace

Z_ERRORS PutImage(const ZDC& dc, const Raster& source, const PutOptions& options)
{
    // Xlib could repack 24-bit pixels for a server that stores 32, but it does so one call a pixel.
    const int bitsPerPixel = ServerBitsPerPixel(dc);
    if (!IsSupportedDepth(ScreenPlanes(dc)) || !IsSupportedDepth(bitsPerPixel))
        return Z_ERROR_UNSUPPORTED_X_DEPTH;
    const int zoomedWidth = Saturate<int>(source.width * double{options.zoomX});
    const int zoomedHeight = Saturate<int>(source.height * double{options.zoomY});
    if (!source.pixels || zoomedWidth <= 0 || zoomedHeight <= 0)
        return Z_ERROR_NO_IMAGE_MEMORY;

    const DrawableSize drawable = SizeOfDrawable(dc);
    const VisibleSpan columns(zoomedWidth, options.panX, drawable.width);
    const VisibleSpan rows(zoomedHeight, options.panY, drawable.height);
    if (columns.count <= 0 || rows.count <= 0)
        return Z_OK;

    ZoomedView view(source, zoomedWidth, zoomedHeight, columns.first, columns.count);
    DepthConverter converter(bitsPerPixel, AlphaOf(source, options.weight), options.highColorGray);
    const int bandRows = std::max(kBandBytes / (columns.count * bitsPerPixel / 8), 1);
    for (int done = 0; done < rows.count; done += bandRows) {
        const std::optional<Raster> band =
            converter.Convert(view.Rows(rows.first + done, std::min(bandRows, rows.count - done)));
        if (!band)
            return ZGetError();
        if (!PutBand(dc, *band, columns.position, rows.position + done, options.weight))
            return Z_ERROR_UNSUPPORTED_X_DEPTH;
    }
    return Z_OK;
}

} // namespace Zendrel::Imavio::X11
