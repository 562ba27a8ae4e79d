#pragma once

#include "display/DrawAdapter.h"
#include "display/ZDC.h"

class ZBW8Vector;
class ZC24Vector;
struct ZBW8;
struct ZC24;
template <class T>
class ZROI;

namespace Zendrel {

/// Draws with Xlib, on the thread that owns the display. Every operation but Image subtracts the offsets
/// from its coordinates, and every one leaves the foreground of the graphics context as it found it.
class XDrawAdapter : public DrawAdapter {
public:
    enum GroundType { Background = 0, Foreground = 1 };

    /// A colour as the server allocated it. The components have 16 bits.
    struct PenColor {
        unsigned long pixel;
        unsigned short red;
        unsigned short green;
        unsigned short blue;
    };

    XDrawAdapter(_XDisplay* display, unsigned long drawable, _XGC* const* gc, int xOffset, int yOffset);
    explicit XDrawAdapter(const ZDC* dc) : dc_(*dc) {}

    void Point(int x, int y, const RGBColor& color, double weight) override;
    void Line(int x1, int y1, int x2, int y2, const RGBColor& color) override;
    void Arc(int x, int y, int width, int height, double startAngle, double extentAngle,
             const RGBColor& color) override;
    void Rectangle(int x, int y, int width, int height, const RGBColor& color) override;
    /// Throws error 1011 when there is no point, as does FilledPolygon.
    void Polygon(const Points& points, const RGBColor& color) override;
    void Ellipse(int x, int y, int width, int height, const RGBColor& color) override;
    /// In the filled shapes, an outline of NoColor takes the colour of the fill.
    void FilledRectangle(int x, int y, int width, int height, const RGBColor& outline,
                         const RGBColor& fill) override;
    void FilledEllipse(int x, int y, int width, int height, const RGBColor& outline,
                       const RGBColor& fill) override;
    void FilledPolygon(const Points& points, const RGBColor& outline, const RGBColor& fill) override;
    void Text(const std::string& text, int x, int y, const RGBColor& color) override;
    /// The background colour stays in the graphics context.
    void BackedText(const std::string& text, int x, int y, const RGBColor& color,
                    const RGBColor& background) override;
    /// Draws the gray and RGB pixel types at 8, 16, 24 and 32 planes, and nothing otherwise. A weight other
    /// than 1 tints a gray image and, at 24 planes, blends. The thread's error code is left as it was.
    void Image(const ZGenericROI& image, float zoomX, float zoomY, int panX, int panY, double weight,
               const RGBColor& tint) override;
    TextSize GetTextSize(const std::string& text) override;
    int GetPenThickness() override;

    /// Sets a colour of the graphics context; nothing changes when the server has no cell for it.
    void SetPen(PenColor& allocated, unsigned char red, unsigned char green, unsigned char blue,
                GroundType ground);

    // The colormap that all adapters share. These do nothing unless the screen has 8 planes. A table must
    // have 256 elements (1613); without one they load a gray ramp and a colour cube.
    static void CheckColormapsCreation(const ZDC* dc);
    static void SetGraylevelColormap(const ZDC* dc, const ZBW8Vector* lookup = nullptr);
    static void SetRGBColormap(const ZDC* dc, const ZC24Vector* palette = nullptr);

private:
    class Pen;

    int X(int x) const;
    int Y(int y) const;
    void DrawArc(int x, int y, int width, int height, int start, int extent);

    ZDC dc_;
};

/// Fills `result` with `color` at the brightness of `gray`, which must be at least as large.
void ComposeC24Image(const ZROI<ZBW8>& gray, const Color::RGBColor& color, ZROI<ZC24>& result);

} // namespace Zendrel
