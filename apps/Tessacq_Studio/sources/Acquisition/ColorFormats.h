// The colour formats that the studio can show: how each lies in a surface, and the images made of it.
#pragma once

#include "Acquisition/DisplayTypes.h"

#include <array>
#include <map>
#include <span>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// One image of a colour format.
struct ImageInfo {
    bool operator==(const ImageInfo&) const = default;

    /// A Z_PIXEL_TYPE.
    int imageType_ = 0;
    /// 16-bit images hold their samples in the top bits; this shift to the right gives the value back.
    int bitShift_ = 0;
};

/// How the pixels of a colour format lie in a surface.
enum class SurfaceLayout {
    Wrapped,  ///< a plane of colour pixels, a plane of grey pixels, or both in that order
    Mosaic,   ///< one plane of samples from behind a colour filter
    Planar,   ///< planes of red, green, blue and perhaps luminance
    Packed32, ///< one 32-bit word a pixel, with blue, green and red from the low end
    Packed48, ///< 16-bit words of blue, green and red
    Packed64, ///< the same and a fourth word, which is luminance or unused
};

struct ColorFormat {
    /// The value of a channel's ColorFormat.
    const char* name;
    /// The value of a surface's SurfaceColorFormat.
    int surfaceValue;
    SurfaceLayout layout;
    /// The Z_PIXEL_TYPE of the surface's own colour plane, or 0.
    int colorType;
    /// The depths of separate red, green and blue samples, or zeros.
    std::array<int, 3> componentBits;
    /// The depth of the grey or mosaic samples, or 0.
    int luminanceBits;
    /// Offered for standard cameras.
    bool inWizard = false;
};

/// A colour format as the display sees it.
struct ColorFormatInfo {
    std::map<DrawType::Type, ImageInfo> images_;
    /// What the user can choose from.
    std::vector<DisplayType::Type> displayTypes_;
    DisplayType::Type defaultDisplayType_{};
    /// The colour image is composed from the three planes.
    bool separatePlanes_ = false;
    bool wizardFormat_ = false;
    /// The colour image is computed from the mosaic.
    bool bayerConversion_ = false;
    /// The luminance image is a raw mosaic.
    bool bayerPattern_ = false;
};

std::span<const ColorFormat> GetColorFormats();
ColorFormatInfo DescribeColorFormat(const ColorFormat& format);

/// The images that are filled from the surface itself, in the order of its planes: colour, or red,
/// green and blue; then luminance.
std::vector<std::pair<DrawType::Type, ImageInfo>> GetSurfaceImages(const ColorFormat& format);

} // namespace Zendrel::TessacqStudio::Acquisition
