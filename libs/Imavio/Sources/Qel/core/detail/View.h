#pragma once

#include "core/GenericROI.h"
#include "core/Math.h"

namespace Zendrel::Imavio {

/// The edges of a rectangle in a window.
struct WindowFrame {
    int MiddleX() const { return static_cast<int>((std::int64_t{left} + right) / 2); }
    int MiddleY() const { return static_cast<int>((std::int64_t{top} + bottom) / 2); }

    int left;
    int top;
    int right;
    int bottom;
};

/// Relates the pixels of an image to those of the window that shows it.
class View {
public:
    /// Half the side of a handle's square, in window pixels.
    static constexpr int kHandleReach = 4;

    View(float zoomX, float zoomY, float panX, float panY)
        : zoomX_(zoomX), zoomY_(zoomY == 0 ? zoomX : zoomY), panX_(panX), panY_(panY)
    {
    }

    double WindowX(double imageX) const { return (imageX + panX_) * zoomX_; }
    double WindowY(double imageY) const { return (imageY + panY_) * zoomY_; }
    int ImageX(int windowX) const { return Math::Saturate<int>(windowX / zoomX_ - panX_); }
    int ImageY(int windowY) const { return Math::Saturate<int>(windowY / zoomY_ - panY_); }

    /// The right and bottom edges lie one image pixel beyond the last column and row.
    WindowFrame FrameOf(const ZGenericROI& roi) const
    {
        const double x = roi.GetTotalOrgX();
        const double y = roi.GetTotalOrgY();
        return {Math::Round(WindowX(x)), Math::Round(WindowY(y)), Math::Round(WindowX(x + roi.GetWidth())),
                Math::Round(WindowY(y + roi.GetHeight()))};
    }

private:
    double zoomX_;
    double zoomY_;
    double panX_;
    double panY_;
};

} // namespace Zendrel::Imavio
