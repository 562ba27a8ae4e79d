// The image files that the studio writes, and which pictures each of them can hold.
#pragma once

#include <span>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

struct ImageFileFormat {
    /// As the user reads it: "TIFF".
    const char* name;
    /// Without the dot, in lower case; the image library chooses the format by it.
    const char* extension;
    /// The Z_PIXEL_TYPE values of the images that the image library writes in this format; it refuses
    /// the others.
    std::span<const int> pixelTypes;

    bool CanHold(int pixelType) const;
};

/// BMP, JPEG and TIFF, in the order in which the save dialog lists them.
std::span<const ImageFileFormat> ImageFileFormats();

/// The format that the extension of `path` names, in either case; null for another extension or none.
const ImageFileFormat* FormatOfFile(const std::string& path);

/// The kind of the pixels of a Z_PIXEL_TYPE, for a message: "16-bit grey".
std::string DescribePixelType(int pixelType);

} // namespace Zendrel::TessacqStudio::Acquisition
