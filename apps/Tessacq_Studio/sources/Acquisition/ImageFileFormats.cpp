#include "Acquisition/ImageFileFormats.h"

#include "Imavio.h"

#include <algorithm>
#include <cctype>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

// The image library's rules for a name's extension.
constexpr int kBmpTypes[] = {Z_PIXEL_TYPE_BW1, Z_PIXEL_TYPE_BW8, Z_PIXEL_TYPE_C15,
                             Z_PIXEL_TYPE_C16, Z_PIXEL_TYPE_C24, Z_PIXEL_TYPE_C24A};
constexpr int kJpegTypes[] = {Z_PIXEL_TYPE_BW8, Z_PIXEL_TYPE_C24};
constexpr int kTiffTypes[] = {Z_PIXEL_TYPE_BW1, Z_PIXEL_TYPE_BW8, Z_PIXEL_TYPE_BW16, Z_PIXEL_TYPE_BW32,
                              Z_PIXEL_TYPE_C24};

constexpr ImageFileFormat kFormats[] = {
    {"BMP", "bmp", kBmpTypes},
    {"JPEG", "jpg", kJpegTypes},
    {"TIFF", "tif", kTiffTypes},
};

struct PixelKind {
    int pixelType;
    const char* text;
};

constexpr PixelKind kPixelKinds[] = {
    {Z_PIXEL_TYPE_BW1, "bilevel"},       {Z_PIXEL_TYPE_BW8, "8-bit grey"},
    {Z_PIXEL_TYPE_BW16, "16-bit grey"},  {Z_PIXEL_TYPE_BW32, "32-bit grey"},
    {Z_PIXEL_TYPE_C15, "15-bit colour"}, {Z_PIXEL_TYPE_C16, "16-bit colour"},
    {Z_PIXEL_TYPE_C24, "24-bit colour"}, {Z_PIXEL_TYPE_C24A, "32-bit colour"},
};

} // namespace

bool ImageFileFormat::CanHold(int pixelType) const
{
    return std::ranges::count(pixelTypes, pixelType) > 0;
}

std::span<const ImageFileFormat> ImageFileFormats()
{
    return kFormats;
}

const ImageFileFormat* FormatOfFile(const std::string& path)
{
    // As the image library reads it: whatever follows the last dot of the path.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    std::string extension = path.substr(dot + 1);
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto* format = std::ranges::find(
        kFormats, extension, [](const ImageFileFormat& each) { return std::string(each.extension); });
    return format == std::end(kFormats) ? nullptr : format;
}

std::string DescribePixelType(int pixelType)
{
    const auto* kind = std::ranges::find(kPixelKinds, pixelType, &PixelKind::pixelType);
    return kind == std::end(kPixelKinds) ? "such" : kind->text;
}

} // namespace Zendrel::TessacqStudio::Acquisition
