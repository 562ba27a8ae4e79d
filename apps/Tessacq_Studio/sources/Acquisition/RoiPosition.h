#pragma once

namespace Zendrel::TessacqStudio::Acquisition {

struct SurfaceInfo;

/// A rectangle, in the camera's coordinates or in those of the displayed image.
struct RoiPosition {
    bool operator==(const RoiPosition&) const = default;

    /// From the camera's coordinates, through the acquisition window, decimation and mirrors.
    void ConvertForDisplay(const SurfaceInfo& info);
    /// The way back. What decimation has rounded away stays lost.
    void ConvertForSource(const SurfaceInfo& info);

    int orgX_ = 0;
    int orgY_ = 0;
    int sizeX_ = 0;
    int sizeY_ = 0;

private:
    void Mirror(const SurfaceInfo& info);
};

} // namespace Zendrel::TessacqStudio::Acquisition
