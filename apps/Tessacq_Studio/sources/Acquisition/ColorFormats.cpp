#include "Acquisition/ColorFormats.h"

#include "core/PixelTraits.h"

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

using enum SurfaceLayout;

constexpr int C15 = Z_PIXEL_TYPE_C15;
constexpr int C16 = Z_PIXEL_TYPE_C16;
constexpr int C24 = Z_PIXEL_TYPE_C24;
constexpr int C24A = Z_PIXEL_TYPE_C24A;
constexpr bool kInWizard = true;

// clang-format off
constexpr ColorFormat kColorFormats[] = {
    // name       value  layout    colour  red, green, blue  luminance
    {"Y8",            7, Wrapped,  0,      {},               8, kInWizard},
    {"Y10",          10, Wrapped,  0,      {},              10},
    {"Y12",          11, Wrapped,  0,      {},              12},
    {"Y14",          12, Wrapped,  0,      {},              14},
    {"Y16",          13, Wrapped,  0,      {},              16},

    {"RGB15",         6, Wrapped,  C15,    {},               0, kInWizard},
    {"RGB16",         5, Wrapped,  C16,    {},               0, kInWizard},
    {"RGB24",         1, Wrapped,  C24,    {},               0, kInWizard},
    {"ARGB32",        3, Wrapped,  C24A,   {},               0, kInWizard},
    {"RGB32",        23, Wrapped,  C24A,   {},               0, kInWizard},
    {"YRGB32",       87, Wrapped,  C24A,   {},               0},

    {"RGB15Y8",      81, Wrapped,  C15,    {},               8},
    {"RGB16Y8",      82, Wrapped,  C16,    {},               8},
    {"RGB24Y8",      83, Wrapped,  C24,    {},               8},
    {"RGB24Y10",     84, Wrapped,  C24,    {},              10},
    {"RGB24Y12",     85, Wrapped,  C24,    {},              12},
    {"RGB24Y16",     86, Wrapped,  C24,    {},              16},

    {"BAYER8",       14, Mosaic,   0,      {},               8},
    {"BAYER10",      15, Mosaic,   0,      {},              10},
    {"BAYER12",      16, Mosaic,   0,      {},              12},
    {"BAYER14",      17, Mosaic,   0,      {},              14},
    {"BAYER16",      18, Mosaic,   0,      {},              16},

    {"RGB24PL",      29, Planar,   0,      { 8,  8,  8},     0},
    {"RGB30PL",      30, Planar,   0,      {10, 10, 10},     0},
    {"RGB36PL",      31, Planar,   0,      {12, 12, 12},     0},
    {"RGB42PL",      32, Planar,   0,      {14, 14, 14},     0},
    {"RGB48PL",      33, Planar,   0,      {16, 16, 16},     0},

    {"RGB24PLY8",    89, Planar,   0,      { 8,  8,  8},     8},
    {"RGB30PLY8",    90, Planar,   0,      {10, 10, 10},     8},
    {"RGB36PLY8",    91, Planar,   0,      {12, 12, 12},     8},
    {"RGB48PLY8",    92, Planar,   0,      {16, 16, 16},     8},
    {"RGB24PLY10",   93, Planar,   0,      { 8,  8,  8},    10},
    {"RGB30PLY10",   94, Planar,   0,      {10, 10, 10},    10},
    {"RGB36PLY10",   95, Planar,   0,      {12, 12, 12},    10},
    {"RGB48PLY10",   96, Planar,   0,      {16, 16, 16},    10},
    {"RGB24PLY12",   97, Planar,   0,      { 8,  8,  8},    12},
    {"RGB30PLY12",   98, Planar,   0,      {10, 10, 10},    12},
    {"RGB36PLY12",   99, Planar,   0,      {12, 12, 12},    12},
    {"RGB48PLY12",  100, Planar,   0,      {16, 16, 16},    12},
    {"RGB24PLY16",  101, Planar,   0,      { 8,  8,  8},    16},
    {"RGB30PLY16",  102, Planar,   0,      {10, 10, 10},    16},
    {"RGB36PLY16",  103, Planar,   0,      {12, 12, 12},    16},
    {"RGB48PLY16",  104, Planar,   0,      {16, 16, 16},    16},

    {"RGB10_10_10", 105, Packed32, 0,      {10, 10, 10},     0},
    {"RGB10_12_10", 106, Packed32, 0,      {10, 12, 10},     0},
    {"RGB48",        22, Packed48, 0,      {16, 16, 16},     0},
    {"ARGB64",       80, Packed64, 0,      {16, 16, 16},     0},
    {"RGB64",       107, Packed64, 0,      {16, 16, 16},     0},
    {"YRGB64",       88, Packed64, 0,      {16, 16, 16},    16},
};
// clang-format on

ImageInfo GreyImage(int bits)
{
    return bits == 8 ? ImageInfo{Z_PIXEL_TYPE_BW8, 0} : ImageInfo{Z_PIXEL_TYPE_BW16, 16 - bits};
}

/// The last one is the fullest, and the default.
std::vector<DisplayType::Type> ListDisplayTypes(const ColorFormat& format, const ColorFormatInfo& info)
{
    if (!info.images_.contains(DrawType::Color))
        return {DisplayType::Luminance};

    const bool withLuminance = format.luminanceBits != 0 && format.layout != Mosaic;
    const bool withPlanes = format.layout == Planar;
    std::vector<DisplayType::Type> types = {DisplayType::Color};
    if (withLuminance)
        types.insert(types.end(), {DisplayType::Luminance, DisplayType::ColorAndLuminance});
    if (withPlanes)
        types.push_back(DisplayType::ColorAndPlanes);
    if (withLuminance && withPlanes)
        types.push_back(DisplayType::LuminanceAndPlanes);
    return types;
}

} // namespace

std::span<const ColorFormat> GetColorFormats()
{
    return kColorFormats;
}

std::vector<std::pair<DrawType::Type, ImageInfo>> GetSurfaceImages(const ColorFormat& format)
{
    std::vector<std::pair<DrawType::Type, ImageInfo>> images;
    if (format.colorType != 0)
        images.emplace_back(DrawType::Color, ImageInfo{format.colorType, 0});
    if (const auto [red, green, blue] = format.componentBits; red != 0) {
        images.emplace_back(DrawType::RedPlane, GreyImage(red));
        images.emplace_back(DrawType::GreenPlane, GreyImage(green));
        images.emplace_back(DrawType::BluePlane, GreyImage(blue));
    }
    if (format.luminanceBits != 0)
        images.emplace_back(DrawType::Luminance, GreyImage(format.luminanceBits));
    return images;
}

ColorFormatInfo DescribeColorFormat(const ColorFormat& format)
{
    ColorFormatInfo info;
    for (const auto& image : GetSurfaceImages(format))
        info.images_.insert(image);
    info.wizardFormat_ = format.inWizard;
    info.separatePlanes_ = info.images_.contains(DrawType::RedPlane);
    info.bayerPattern_ = format.layout == Mosaic;
    // The image library reconstructs colour from 8-bit mosaics only.
    info.bayerConversion_ = info.bayerPattern_ && format.luminanceBits == 8;
    if (info.separatePlanes_ || info.bayerConversion_)
        info.images_.emplace(DrawType::Color, ImageInfo{C24, 0});

    info.displayTypes_ = ListDisplayTypes(format, info);
    info.defaultDisplayType_ = info.displayTypes_.back();
    return info;
}

} // namespace Zendrel::TessacqStudio::Acquisition
