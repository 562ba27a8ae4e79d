#pragma once

#include "display/DrawAdapter.h"

#include <sstream>
#include <string>
#include <vector>

namespace Testing {

/// Notes each call as a line of text, such as "Line 1 2 3 4 pen". Characters are 6 by 12 pixels.
class RecordingAdapter : public Zendrel::DrawAdapter {
public:
    void Point(int x, int y, const RGBColor& color, double weight) override
    {
        Note("Point", x, y, Name(color), weight);
    }
    void Line(int x1, int y1, int x2, int y2, const RGBColor& color) override
    {
        Note("Line", x1, y1, x2, y2, Name(color));
    }
    void Arc(int x, int y, int width, int height, double start, double extent, const RGBColor& color) override
    {
        Note("Arc", x, y, width, height, start, extent, Name(color));
    }
    void Rectangle(int x, int y, int width, int height, const RGBColor& color) override
    {
        Note("Rectangle", x, y, width, height, Name(color));
    }
    void Polygon(const Points& points, const RGBColor& color) override
    {
        Note("Polygon", List(points), Name(color));
    }
    void Ellipse(int x, int y, int width, int height, const RGBColor& color) override
    {
        Note("Ellipse", x, y, width, height, Name(color));
    }
    void FilledRectangle(int x, int y, int width, int height, const RGBColor& outline,
                         const RGBColor& fill) override
    {
        Note("FilledRectangle", x, y, width, height, Name(outline), Name(fill));
    }
    void FilledEllipse(int x, int y, int width, int height, const RGBColor& outline,
                       const RGBColor& fill) override
    {
        Note("FilledEllipse", x, y, width, height, Name(outline), Name(fill));
    }
    void FilledPolygon(const Points& points, const RGBColor& outline, const RGBColor& fill) override
    {
        Note("FilledPolygon", List(points), Name(outline), Name(fill));
    }
    void Text(const std::string& text, int x, int y, const RGBColor& color) override
    {
        Note("Text", text, x, y, Name(color));
    }
    void BackedText(const std::string& text, int x, int y, const RGBColor& color,
                    const RGBColor& background) override
    {
        Note("BackedText", text, x, y, Name(color), Name(background));
    }
    void Image(const ZGenericROI&, float zoomX, float zoomY, int panX, int panY, double weight,
               const RGBColor& tint) override
    {
        Note("Image", zoomX, zoomY, panX, panY, weight, Name(tint));
    }
    Zendrel::TextSize GetTextSize(const std::string& text) override { return {6.f * text.size(), 12}; }
    int GetPenThickness() override { return penThickness; }

    std::vector<std::string> calls;
    int penThickness = 1;

private:
    template <class... Arguments>
    void Note(const char* operation, const Arguments&... arguments)
    {
        std::ostringstream line;
        line << operation;
        ((line << ' ' << arguments), ...);
        calls.push_back(line.str());
    }

    static std::string Name(const RGBColor& color)
    {
        if (color == RGBColor::NoColor)
            return "pen";
        return std::to_string(color.red) + ',' + std::to_string(color.green) + ',' +
               std::to_string(color.blue);
    }

    static std::string List(const Points& points)
    {
        std::ostringstream list;
        for (const auto& point : points)
            list << '(' << point.x << ' ' << point.y << ')';
        return list.str();
    }
};

} // namespace Testing
