// Turns driver surfaces into images of the image library.
//
// Planes are wrapped where they lie, so the images are valid only while the surface is reserved. Only
// packed formats are copied. Every 16-bit image ends up with its samples in the top bits; for a wrapped
// plane that rewrites the surface, so translate a surface only once.
//
// A surface that does not suit the images throws Tools::Exception, and a refused read throws
// Tessacq::Exception. Both leave the surface's memory as it was.
#pragma once

#include "core/Image.h"

#include <span>

namespace Zendrel::Tessacq {
class Surface;
} // namespace Zendrel::Tessacq

namespace Zendrel::Translation {

/// Wraps one plane, whatever the surface's colour format. For ZBW8 and ZBW16.
template <typename T>
void Surface2ZImage(Tessacq::Surface& surface, ZImage<T>& image, int plane);

/// Fills `images`, which are ZImage objects in the order of the surface's planes: colour, or red, green
/// and blue; then luminance. `mosaic` asks for a raw mosaic in place of a luminance image.
void FillImages(Tessacq::Surface& surface, std::span<ZGenericROI* const> images, bool mosaic);

/// Fills 16-bit planes from a planar or packed surface.
void UpdateImageConfig(Tessacq::Surface& surface, ZImage<ZBW16>& red, ZImage<ZBW16>& green,
                       ZImage<ZBW16>& blue);
void UpdateImageConfig(Tessacq::Surface& surface, ZImage<ZBW16>& red, ZImage<ZBW16>& green,
                       ZImage<ZBW16>& blue, ZImage<ZBW16>& luminance);

} // namespace Zendrel::Translation
