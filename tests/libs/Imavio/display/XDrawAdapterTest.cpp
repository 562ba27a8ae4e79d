#include "Canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace Testing {
namespace {

using Zendrel::XDrawAdapter;
using Zendrel::Color::RGBColor;

constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kBlue = 0x0000FF;
constexpr unsigned long kPen = 0x123456;

TEST(XDrawAdapterTest, ALineTakesItsColourAtEveryDepthAndRestoresThePen)
{
    for (const auto& [planes, red] : {std::pair{24, kRed}, {16, 0xF800}, {8, 0}}) {
        Canvas canvas(planes, Canvas::OnWindow);
        canvas.SetPen(1);
        XDrawAdapter adapter(canvas.dc.display, canvas.dc.drawable, &canvas.dc.gc, 10, 20);
        adapter.Line(10, 20, 19, 20, RGBColor::Red);
        adapter.Line(10, 21, 14, 21, RGBColor::NoColor);

        if (planes == 8)
            EXPECT_EQ(canvas.ColorOf(canvas.PixelAt(9, 0)), (std::array{0xFFFF, 0, 0}));
        else
            EXPECT_EQ(canvas.PixelAt(9, 0), red);
        EXPECT_EQ(canvas.Count(canvas.PixelAt(0, 0)), 10);
        EXPECT_EQ(canvas.Count(1), 5);
        EXPECT_EQ(canvas.PenPixel(), 1u);
    }
}

TEST(XDrawAdapterTest, ShapesLieAtTheirCoordinatesLessTheOffsets)
{
    Canvas canvas;
    canvas.dc.xOffset = 100;
    canvas.dc.yOffset = 200;
    XDrawAdapter adapter(&canvas.dc);
    XDrawAdapter::Points triangle;
    for (const auto& [x, y] : {std::pair{100.9f, 200.f}, {140.f, 200.f}, {100.f, 240.f}})
        triangle.Add({x, y});

    const RGBColor& red = RGBColor::Red;
    const RGBColor& blue = RGBColor::Blue;
    const struct {
        std::function<void()> draw;
        unsigned long leftEdge, corner, inside; // at (0, 10), (0, 0) and (10, 10)
    } shapes[] = {
        {[&] { adapter.Point(110, 210, red, 2); }, 0, 0, kRed},
        {[&] { adapter.Point(110, 210, RGBColor::NoColor, 1); }, 0, 0, kPen},
        {[&] { adapter.Rectangle(100, 200, 20, 20, red); }, kRed, kRed, 0},
        {[&] { adapter.Ellipse(100, 200, 20, 20, red); }, kRed, 0, 0},
        {[&] { adapter.Polygon(triangle, red); }, kRed, kRed, 0},
        {[&] { adapter.FilledRectangle(100, 200, 20, 20, red, blue); }, kRed, kRed, kBlue},
        {[&] { adapter.FilledRectangle(100, 200, 20, 20, RGBColor::NoColor, blue); }, kBlue, kBlue, kBlue},
        {[&] { adapter.FilledEllipse(100, 200, 20, 20, red, RGBColor::NoColor); }, kRed, 0, kPen},
        {[&] { adapter.FilledPolygon(triangle, red, blue); }, kRed, kRed, kBlue},
    };
    canvas.SetPen(kPen);
    for (const auto& shape : shapes) {
        SCOPED_TRACE(&shape - shapes);
        canvas.Fill(0);
        shape.draw();
        EXPECT_EQ(canvas.PixelAt(0, 10), shape.leftEdge);
        EXPECT_EQ(canvas.PixelAt(0, 0), shape.corner);
        EXPECT_EQ(canvas.PixelAt(10, 10), shape.inside);
        EXPECT_EQ(canvas.PenPixel(), kPen);
    }
    EXPECT_THROW(adapter.Polygon({}, red), Zendrel::Imavio::Exception);
}

TEST(XDrawAdapterTest, ArcsFollowTheAngleUnit)
{
    Canvas canvas;
    XDrawAdapter adapter(&canvas.dc);
    const std::pair<Z_ANGLE_UNITS, double> quarterTurns[] = {{Z_ANGLE_UNITS_REVOLUTIONS, 0.25},
                                                             {Z_ANGLE_UNITS_RADIANS, 1.5707964},
                                                             {Z_ANGLE_UNITS_GRADS, 100},
                                                             {Z_ANGLE_UNITS_DEGREES, 90}};
    std::vector<int> lengths;
    for (const auto& [unit, quarter] : quarterTurns) {
        ZSetAngleUnit(unit);
        canvas.Fill(0);
        adapter.Arc(0, 0, 40, 40, quarter, quarter, RGBColor::Red);
        EXPECT_EQ(canvas.PixelAt(6, 6), kRed) << unit;
        lengths.push_back(canvas.Count(kRed));
    }
    EXPECT_EQ(std::ranges::count(lengths, lengths.back()), 4);
    EXPECT_LT(lengths.back(), 32);
}

TEST(XDrawAdapterTest, TextFillsTheBoxThatItsSizeAnnounces)
{
    Canvas canvas;
    XDrawAdapter adapter(&canvas.dc);
    adapter.Text("Hi", 5, 30, RGBColor::Red);
    const int glyphPixels = canvas.Count(kRed);
    EXPECT_GT(glyphPixels, 10);

    const Zendrel::TextSize size = adapter.GetTextSize("Hi");
    adapter.BackedText("Hi", 5, 30, RGBColor::Red, RGBColor::Blue);
    EXPECT_EQ(canvas.Count(kRed), glyphPixels);
    EXPECT_EQ(canvas.Count(kBlue), size.width * size.height - glyphPixels);

    canvas.SetPen(kPen, 3);
    EXPECT_EQ(adapter.GetPenThickness(), 3);
}

TEST(XDrawAdapterTest, AWeightedPointMixesWithThePixelUnderIt)
{
    Canvas canvas;
    canvas.Fill(0x0000C8);
    XDrawAdapter adapter(&canvas.dc);
    adapter.Point(1, 1, RGBColor::Red, 0.25);
    adapter.Point(2, 1, RGBColor::Red, -1);
    adapter.Point(-5, 1000, RGBColor::Red, 0.5); // cannot be read, and must not end the process
    EXPECT_EQ(canvas.PixelAt(1, 1), 0x3F0096u);
    EXPECT_EQ(canvas.PixelAt(2, 1), 0x0000C8u);
}

TEST(XDrawAdapterTest, FramesMasksPathsAndPlotsDrawThroughAContext)
{
    Canvas canvas(24, Canvas::OnPixmap, 300, 200);
    ZImage<ZBW8> image(40, 40);
    ZROI<ZBW8> roi(&image, 10, 20, 5, 3);
    roi.SetRectangleMask(0, 0, 5, 3);
    ZBW8PathVector path;
    path.AddElement({0, 0, 0});
    path.AddElement({6, 0, 0});
    ZBW16Vector curve;
    ZBWHistogramVector histogram;
    ZC24Vector colors;
    for (const int value : {20, 200, 90}) {
        curve.AddElement(value);
        histogram.AddElement(value);
        colors.AddElement(ZC24(value, value / 2, value / 4));
    }
    canvas.SetPen(kPen);
    const auto countAfter = [&](unsigned long pixel, const std::function<void(ZDC*)>& draw) {
        canvas.Fill(0xFFFFFF);
        draw(&canvas.dc);
        return canvas.Count(pixel);
    };

    EXPECT_EQ(countAfter(kPen, [&](ZDC* dc) { roi.DrawFrame(dc); }), 12);
    EXPECT_EQ(countAfter(kPen, [&](ZDC* dc) { roi.DrawMask(dc); }), 18);
    EXPECT_EQ(countAfter(kPen, [&](ZDC* dc) { path.Draw(dc); }), 7);
    EXPECT_GT(countAfter(kPen, [&](ZDC* dc) { curve.Draw(dc, 300, 200); }), 200);
    EXPECT_GT(countAfter(kPen, [&](ZDC* dc) { histogram.Draw(dc, 300, 200); }), 10000);
    EXPECT_GT(countAfter(kBlue, [&](ZDC* dc) { colors.Draw(dc, 300, 200); }), 100);
    EXPECT_GT(countAfter(0, [&](ZDC* dc) { colors.DrawAnnotations(dc, 300, 200, 0, 0, "x", "y"); }), 1000);
}

TEST(XDrawAdapterTest, ATintScalesEachComponentByTheGrayLevel)
{
    ZImage<ZBW8> gray(2, 1);
    gray.SetPixel(255, 0, 0);
    gray.SetPixel(128, 1, 0);
    ZImage<ZC24> tinted(2, 1);
    Zendrel::ComposeC24Image(gray, RGBColor::Yellow, tinted);
    const ZC24 white = tinted.GetPixel(0, 0);
    EXPECT_EQ(std::tuple(white.m_un8C0, white.m_un8C1, white.m_un8C2), std::tuple(255, 255, 0));
    EXPECT_EQ(tinted.GetColorSystem(), Z_COLOR_SYSTEM_RGB);
    Zendrel::ComposeC24Image(gray, RGBColor::Grey, tinted);
    const ZC24 half = tinted.GetPixel(1, 0);
    EXPECT_EQ(std::tuple(half.m_un8C0, half.m_un8C1, half.m_un8C2), std::tuple(63, 63, 63));
}

} // namespace
} // namespace Testing
