#pragma once

#include "core/UtilsVector.h"
#include "display/RGBColor.h"

#include <string>

class ZGenericROI;

namespace Zendrel {

namespace Imavio {

template <class Coordinate>
struct TemplatePoint {
    bool operator==(const TemplatePoint&) const = default;

    Coordinate x;
    Coordinate y;
};

} // namespace Imavio

struct TextSize {
    float width;
    float height;
};

/// The surface on which images, frames, masks and plots draw themselves.
class DrawAdapter {
public:
    using RGBColor = Color::RGBColor;
    using Points = Imavio::Utils::Vector<Imavio::TemplatePoint<float>>;

    virtual ~DrawAdapter() = default;

    /// A weight below 1 blends the colour with the pixel under it.
    virtual void Point(int x, int y, const RGBColor& color, double weight) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, const RGBColor& color) = 0;
    /// The angles are in the library's angle unit.
    virtual void Arc(int x, int y, int width, int height, double startAngle, double extentAngle,
                     const RGBColor& color) = 0;
    virtual void Rectangle(int x, int y, int width, int height, const RGBColor& color) = 0;
    virtual void Polygon(const Points& points, const RGBColor& color) = 0;
    virtual void Ellipse(int x, int y, int width, int height, const RGBColor& color) = 0;
    virtual void FilledRectangle(int x, int y, int width, int height, const RGBColor& outline,
                                 const RGBColor& fill) = 0;
    virtual void FilledEllipse(int x, int y, int width, int height, const RGBColor& outline,
                               const RGBColor& fill) = 0;
    virtual void FilledPolygon(const Points& points, const RGBColor& outline, const RGBColor& fill) = 0;
    /// (x, y) is the start of the baseline.
    virtual void Text(const std::string& text, int x, int y, const RGBColor& color) = 0;
    virtual void BackedText(const std::string& text, int x, int y, const RGBColor& color,
                            const RGBColor& background) = 0;
    /// Puts pixel (panX, panY) of the zoomed image at the surface's origin. A zoom Y of 0 means zoom X.
    virtual void Image(const ZGenericROI& image, float zoomX, float zoomY, int panX, int panY, double weight,
                       const RGBColor& tint) = 0;
    virtual TextSize GetTextSize(const std::string& text) = 0;
    virtual int GetPenThickness() = 0;
};

} // namespace Zendrel
