#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// The layout of the images that a channel delivers.
struct SurfaceInfo {
    bool operator==(const SurfaceInfo&) const = default;

    /// Empty only when the channel could not be read.
    std::string colorFormat_;
    /// The phase of the colour-filter mosaic, 1 to 4; 0 for a camera without one.
    int cfaPattern_ = 0;
    /// The acquisition window is in force. Its four numbers count camera pixels and lines.
    bool regionFlag_ = false;
    int windowOrgX_ = 0;
    int windowOrgY_ = 0;
    int windowSizeX_ = 0;
    int windowSizeY_ = 0;
    /// A mosaic is shown raw, without reconstruction of its colours.
    bool cfaLuminanceOnly_ = false;
    /// Camera pixels for each image pixel of a row.
    int decimationX_ = 1;
    bool flipX_ = false;
    bool flipY_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace Zendrel::TessacqStudio::Acquisition
