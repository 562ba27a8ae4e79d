#pragma once

#include "core/Image.h"

#include <cstddef>
#include <cstdint>

namespace Zendrel::Imavio::X11 {

/// Rows of whole-byte pixels that belong to someone else.
struct Raster {
    static Raster Of(const ZGenericROI& image)
    {
        return {static_cast<Z_PIXEL_TYPE>(image.GetType()),
                image.GetColPitch(),
                static_cast<const std::uint8_t*>(image.GetGenericImagePtr(0, 0)),
                image.GetWidth(),
                image.GetHeight(),
                image.GetRowPitch()};
    }

    int RowBytes() const { return width * pixelBytes; }
    const std::uint8_t* At(int x, int y) const
    {
        return pixels + std::ptrdiff_t{y} * pitchBytes + std::ptrdiff_t{x} * pixelBytes;
    }

    /// Lets the operators work on these rows.
    template <class T>
    void WrapIn(ZImage<T>& image) const
    {
        image.SetImagePtr(width, height, const_cast<std::uint8_t*>(pixels), pitchBytes * 8);
    }

    Z_PIXEL_TYPE type;
    int pixelBytes;
    const std::uint8_t* pixels;
    int width;
    int height;
    int pitchBytes;
};

} // namespace Zendrel::Imavio::X11
