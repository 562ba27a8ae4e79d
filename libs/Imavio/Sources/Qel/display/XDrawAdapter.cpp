#include "display/XDrawAdapter.h"

#include "core/Angles.h"
#include "core/Math.h"
#include "display/detail/XQueries.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace Zendrel {
namespace {

using Color::RGBColor;
using Imavio::Math::Saturate;

constexpr int kAngleStepsPerDegree = 64;
constexpr int kFullTurn = 360 * kAngleStepsPerDegree;

double ToDegrees(double angle)
{
    switch (ZGetAngleUnit()) {
    case Z_ANGLE_UNITS_REVOLUTIONS: return angle * 360;
    case Z_ANGLE_UNITS_RADIANS: return angle * 360 / Imavio::Math::f32TwoPi;
    case Z_ANGLE_UNITS_GRADS: return angle * 360 / 400;
    default: return angle;
    }
}

int ToAngleSteps(double angle)
{
    return Saturate<int>(ToDegrees(angle) * kAngleStepsPerDegree + 0.5);
}

XGCValues ValuesOf(const ZDC& dc, unsigned long fields)
{
    XGCValues values{};
    XGetGCValues(dc.display, dc.gc, fields, &values);
    return values;
}

Colormap SharedColormap(const ZDC& dc)
{
    return XDefaultColormap(dc.display, XDefaultScreen(dc.display));
}

XColor ColorOfPixel(const ZDC& dc, unsigned long pixel)
{
    XColor color{};
    color.pixel = pixel;
    XQueryColor(dc.display, SharedColormap(dc), &color);
    return color;
}

/// The mix of the pen with the pixel at a position of the drawable; NoColor when that cannot be read.
RGBColor BlendedPen(const ZDC& dc, int x, int y, double weight)
{
    const Imavio::X11::XImageHandle behind = Imavio::X11::ReadBack(dc, x, y, 1, 1);
    if (!behind)
        return RGBColor::NoColor;
    const XColor background = ColorOfPixel(dc, XGetPixel(behind.get(), 0, 0));
    const XColor pen = ColorOfPixel(dc, ValuesOf(dc, GCForeground).foreground);
    const auto mix = [&](unsigned short XColor::*component) {
        return static_cast<int>(background.*component * (1 - weight) + pen.*component * weight) >> 8;
    };
    return {mix(&XColor::red), mix(&XColor::green), mix(&XColor::blue)};
}

std::vector<XPoint> ClosedOutline(const DrawAdapter::Points& points, const ZDC& dc)
{
    const bool isClosed = points[points.NbItems() - 1] == points[0];
    std::vector<XPoint> outline;
    for (const auto& point : points)
        outline.push_back(
            {Saturate<short>(double{point.x} - dc.xOffset), Saturate<short>(double{point.y} - dc.yOffset)});
    if (!isClosed)
        outline.push_back(outline.front());
    return outline;
}

void DrawOutline(const ZDC& dc, std::vector<XPoint>& outline)
{
    XDrawLines(dc.display, dc.drawable, dc.gc, outline.data(), static_cast<int>(outline.size()),
               CoordModeOrigin);
}

} // namespace

/// The colours of one operation. If any was set, the foreground is put back at the end.
class XDrawAdapter::Pen {
public:
    Pen(XDrawAdapter& adapter, const RGBColor& color) : adapter_(adapter) { Set(color); }
    ~Pen()
    {
        if (savedForeground_)
            XSetForeground(adapter_.dc_.display, adapter_.dc_.gc, *savedForeground_);
    }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    void Set(const RGBColor& color, GroundType ground = Foreground)
    {
        if (color == RGBColor::NoColor)
            return;
        if (!savedForeground_)
            savedForeground_ = ValuesOf(adapter_.dc_, GCForeground).foreground;
        PenColor allocated;
        adapter_.SetPen(allocated, color.red, color.green, color.blue, ground);
    }

private:
    XDrawAdapter& adapter_;
    std::optional<unsigned long> savedForeground_;
};

XDrawAdapter::XDrawAdapter(_XDisplay* display, unsigned long drawable, _XGC* const* gc, int xOffset,
                           int yOffset)
    : dc_{display, drawable, xOffset, yOffset, *gc}
{
}

void XDrawAdapter::SetPen(PenColor& allocated, unsigned char red, unsigned char green, unsigned char blue,
                          GroundType ground)
{
    char name[sizeof "RGB:00/00/00"];
    std::snprintf(name, sizeof name, "RGB:%02x/%02x/%02x", red, green, blue);
    XColor color;
    XColor exactColor;
    if (!XAllocNamedColor(dc_.display, SharedColormap(dc_), name, &color, &exactColor))
        return;
    allocated = {color.pixel, color.red, color.green, color.blue};
    (ground == Foreground ? XSetForeground : XSetBackground)(dc_.display, dc_.gc, color.pixel);
    XFreeColors(dc_.display, SharedColormap(dc_), &color.pixel, 1, 0);
}

void XDrawAdapter::Point(int x, int y, const RGBColor& color, double weight)
{
    Pen pen(*this, color);
    if (weight < 1)
        pen.Set(BlendedPen(dc_, X(x), Y(y), std::max(weight, 0.0)));
    XDrawPoint(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y));
}

void XDrawAdapter::Line(int x1, int y1, int x2, int y2, const RGBColor& color)
{
    const Pen pen(*this, color);
    XDrawLine(dc_.display, dc_.drawable, dc_.gc, X(x1), Y(y1), X(x2), Y(y2));
}

void XDrawAdapter::Arc(int x, int y, int width, int height, double startAngle, double extentAngle,
                       const RGBColor& color)
{
    const Pen pen(*this, color);
    DrawArc(x, y, width, height, ToAngleSteps(startAngle), ToAngleSteps(extentAngle));
}

void XDrawAdapter::Rectangle(int x, int y, int width, int height, const RGBColor& color)
{
    const Pen pen(*this, color);
    XDrawRectangle(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y), width, height);
}

void XDrawAdapter::Polygon(const Points& points, const RGBColor& color)
{
    std::vector<XPoint> corners = ClosedOutline(points, dc_);
    const Pen pen(*this, color);
    DrawOutline(dc_, corners);
}

void XDrawAdapter::Ellipse(int x, int y, int width, int height, const RGBColor& color)
{
    const Pen pen(*this, color);
    DrawArc(x, y, width, height, 0, kFullTurn);
}

void XDrawAdapter::FilledRectangle(int x, int y, int width, int height, const RGBColor& outline,
                                   const RGBColor& fill)
{
    const Pen pen(*this, fill);
    XFillRectangle(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y), width, height);
    Rectangle(x, y, width, height, outline);
}

void XDrawAdapter::FilledEllipse(int x, int y, int width, int height, const RGBColor& outline,
                                 const RGBColor& fill)
{
    const Pen pen(*this, fill);
    XFillArc(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y), width, height, 0, kFullTurn);
    Ellipse(x, y, width, height, outline);
}

void XDrawAdapter::FilledPolygon(const Points& points, const RGBColor& outline, const RGBColor& fill)
{
    std::vector<XPoint> corners = ClosedOutline(points, dc_);
    Pen pen(*this, fill);
    XFillPolygon(dc_.display, dc_.drawable, dc_.gc, corners.data(), static_cast<int>(corners.size()), Complex,
                 CoordModeOrigin);
    pen.Set(outline);
    DrawOutline(dc_, corners);
}

void XDrawAdapter::Text(const std::string& text, int x, int y, const RGBColor& color)
{
    const Pen pen(*this, color);
    XDrawString(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y), text.data(), static_cast<int>(text.size()));
}

void XDrawAdapter::BackedText(const std::string& text, int x, int y, const RGBColor& color,
                              const RGBColor& background)
{
    Pen pen(*this, color);
    pen.Set(background, Background);
    XDrawImageString(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y), text.data(),
                     static_cast<int>(text.size()));
}

TextSize XDrawAdapter::GetTextSize(const std::string& text)
{
    XFontStruct* font = XQueryFont(dc_.display, XGContextFromGC(dc_.gc));
    if (!font)
        return {0, 0};
    const TextSize size{static_cast<float>(XTextWidth(font, text.data(), static_cast<int>(text.size()))),
                        static_cast<float>(font->ascent + font->descent)};
    XFreeFontInfo(nullptr, font, 1);
    return size;
}

int XDrawAdapter::GetPenThickness()
{
    return ValuesOf(dc_, GCLineWidth).line_width;
}

// The protocol's coordinates have 16 bits: what lies beyond must not wrap back into sight.
int XDrawAdapter::X(int x) const
{
    return Saturate<short>(std::int64_t{x} - dc_.xOffset);
}

int XDrawAdapter::Y(int y) const
{
    return Saturate<short>(std::int64_t{y} - dc_.yOffset);
}

void XDrawAdapter::DrawArc(int x, int y, int width, int height, int start, int extent)
{
    XDrawArc(dc_.display, dc_.drawable, dc_.gc, X(x), Y(y), width, height, start, extent);
}

} // namespace Zendrel
