#include "Canvas.h"
#include "display/detail/DepthConverter.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using Zendrel::XDrawAdapter;
using Zendrel::Color::RGBColor;
using Zendrel::Imavio::X11::DepthConverter;
using Zendrel::Imavio::X11::HighColorGray;
using Zendrel::Imavio::X11::Raster;

template <class T>
ZImage<T> Uniform(T value, int width = 3, int height = 2)
{
    ZImage<T> image(width, height);
    for (int i = 0; i < width * height; ++i)
        image.SetPixel(value, i % width, i / width);
    return image;
}

/// Every pixel tells where it is.
ZImage<ZC24> Grid(int width, int height)
{
    ZImage<ZC24> image(width, height);
    for (int i = 0; i < width * height; ++i)
        image.SetPixel(ZC24(0x80, i % width, i / width), i % width, i / width);
    return image;
}

constexpr unsigned long GridPixel(int x, int y)
{
    return 0x800000 | (x & 0xFF) << 8 | (y & 0xFF);
}

TEST(DrawImageTest, EveryPixelTypeShowsAtEveryDepth)
{
    const auto bw1 = Uniform<ZBW1>(1);
    const auto bw8 = Uniform<ZBW8>(0x12);
    const auto bw16 = Uniform<ZBW16>(0x1234);
    const auto bw32 = Uniform<ZBW32>(0x12345678);
    const auto c15 = Uniform<ZC15>(0x7C41);
    const auto c16 = Uniform<ZC16>(0xF881);
    const auto c24 = Uniform(ZC24(0xF8, 0x10, 0x08));
    const auto c24a = Uniform(ZC24A(0xF8, 0x10, 0x08, 0x55));
    const struct {
        int planes;
        unsigned long white, gray, color;
    } depths[] = {{24, 0xFFFFFF, 0x121212, 0xF81008}, {16, 0xFFFF, 0x1082, 0xF881}, {8, 0xFF, 0x12, 90}};

    for (const auto& depth : depths) {
        Canvas canvas(depth.planes, Canvas::OnWindow);
        const auto expectShown = [&](const ZGenericROI& image, unsigned long pixel) {
            for (const int zoom : {1, 2}) {
                canvas.Fill(0);
                image.Draw(&canvas.dc, zoom, 0);
                EXPECT_EQ(canvas.Count(pixel), 6 * zoom * zoom) << image.GetType() << " at " << depth.planes;
            }
        };
        const auto expectSent = [&]<class T>(const ZROI<T>& image, unsigned long pixel) {
            expectShown(image, pixel);
            canvas.Fill(0);
            ZDrawImageInWindow(&image, &canvas.dc, 1, 3);
            EXPECT_EQ(ZGetError(), 0);
            EXPECT_EQ(canvas.Count(pixel), 18) << image.GetType() << " at " << depth.planes;
        };
        expectShown(bw1, depth.white);
        expectShown(bw32, depth.gray);
        expectSent(bw8, depth.gray);
        expectSent(bw16, depth.gray);
        expectSent(c15, depth.color);
        expectSent(c16, depth.color);
        expectSent(c24, depth.color);
        expectSent(c24a, depth.color);
    }
}

TEST(DrawImageTest, ZoomAndPanShowWhatResizingWouldGive)
{
    Canvas canvas(24, Canvas::OnPixmap, 500, 400); // takes several bands
    const ZImage<ZC24> image = Grid(601, 451);
    const struct {
        float zoomX, zoomY;
        int panX, panY;
    } views[] = {{1, 1, 10, 20}, {2, 2, 10, 20}, {0.5, 0.5, 0, 0}, {1.3f, 0.7f, 400, 3}, {1, 1, -7, -2}};
    for (const auto& view : views) {
        ZImage<ZC24> zoomed(static_cast<int>(601 * view.zoomX), static_cast<int>(451 * view.zoomY));
        ZResize(&image, &zoomed);
        canvas.Fill(0);
        canvas.dc.xOffset = view.panX;
        canvas.dc.yOffset = view.panY;
        image.Draw(&canvas.dc, view.zoomX, view.zoomY);

        for (int step = 0; step < 500; ++step) {
            const int x = step + view.panX;
            const int y = step * 4 / 5 + view.panY;
            const bool isInside = x >= 0 && y >= 0 && x < zoomed.GetWidth() && y < zoomed.GetHeight();
            const unsigned long expected =
                isInside ? GridPixel(zoomed.GetPixel(x, y).m_un8C1, zoomed.GetPixel(x, y).m_un8C2) : 0;
            ASSERT_EQ(canvas.PixelAt(step, step * 4 / 5), expected)
                << "view " << &view - views << ", step " << step;
        }
    }

    canvas.dc.xOffset = canvas.dc.yOffset = 5000;
    image.Draw(&canvas.dc, 1000); // far more pixels than memory holds
    EXPECT_EQ(canvas.Count(GridPixel(5, 5)), 500 * 400);
}

TEST(DrawImageTest, ACallersBufferIsDrawnWhateverItsPitch)
{
    std::vector<ZC24> surface = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
    ZImage<ZC24> color;
    color.SetImagePtr(3, 2, surface.data(), 9 * 8);
    Canvas canvas;
    color.Draw(&canvas.dc);
    EXPECT_EQ(canvas.PixelAt(0, 1), 0x0A0B0Cu);
    EXPECT_EQ(canvas.PixelAt(2, 1), 0x101112u);

    std::vector<ZBW8> levels = {1, 2, 3, 4, 5, 6};
    ZImage<ZBW8> gray;
    gray.SetImagePtr(3, 2, levels.data(), 3 * 8);
    Canvas shallow(8);
    gray.Draw(&shallow.dc);
    EXPECT_EQ(shallow.PixelAt(2, 1), 6u);
}

TEST(DrawImageTest, ARoiDrawsItselfButIsSentAsItsImageFromItsTotalOrigin)
{
    Canvas canvas;
    canvas.dc.xOffset = 1;
    ZImage<ZC24> image = Grid(40, 30);
    ZROI<ZC24> outer(&image, 10, 5, 20, 20);
    ZROI<ZC24> inner(&outer, 2, 3, 4, 4);

    inner.Draw(&canvas.dc);
    EXPECT_EQ(canvas.PixelAt(0, 0), GridPixel(12, 8));
    EXPECT_EQ(canvas.Count(0), 64 * 48 - 16);
    ZDrawImageInWindow(&inner, &canvas.dc, 1, 1);
    EXPECT_EQ(canvas.PixelAt(0, 0), GridPixel(13, 8));
    EXPECT_EQ(canvas.PixelAt(26, 21), GridPixel(39, 29));
}

TEST(DrawImageTest, BlendingMixesLikeComponentsOfThePixelItLandsOn)
{
    Canvas canvas(24, Canvas::OnWindow, 8, 4);
    XDrawAdapter adapter(&canvas.dc);
    canvas.Fill(0x204060);
    adapter.Point(0, 0, RGBColor::Black, 1);
    const auto color = Uniform(ZC24(200, 100, 0), 20, 20); // larger than the window
    adapter.Image(color, 1, 1, 3, 1, 0.5, RGBColor::Blue);
    EXPECT_EQ(canvas.PixelAt(0, 0), 0x643200u);
    EXPECT_EQ(canvas.Count(0x745230), 31);
    EXPECT_EQ(color.GetPixel(4, 2), ZC24(200, 100, 0));

    const auto gray = Uniform<ZBW16>(0x8000);
    canvas.Fill(0x000040);
    adapter.Image(gray, 1, 1, 0, 0, 0.5, RGBColor::Red);
    EXPECT_EQ(canvas.Count(0x400020), 6);
    adapter.Image(gray, 1, 1, 0, 0, 1, RGBColor::Red);
    EXPECT_EQ(canvas.Count(0x808080), 6);
}

TEST(DrawImageTest, AWindowThatLeavesTheScreenIsDrawnUnblended)
{
    Canvas canvas(24, Canvas::OnWindow, 700, 4);
    XDrawAdapter(&canvas.dc).Image(Uniform<ZBW8>(0x80, 700, 4), 1, 1, 0, 0, 0.5, RGBColor::NoColor);
    EXPECT_EQ(canvas.PixelAt(0, 0), 0x808080u);
}

TEST(DrawImageTest, TablesBecomeTheColormapAtEightPlanesOnly)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    auto image = Uniform<ZBW8>(200);
    const ZROI<ZBW8> roi(&image, 0, 0, 2, 2);
    ZC24Vector reds;
    for (int level = 0; level < 256; ++level)
        reds.AddElement(ZC24(level, 0, 0));
    ZBW8Vector inverse;
    inverse.SetupGainOffset(-1, 255);
    ZC24Vector tooShort;

    Canvas canvas(8, Canvas::OnWindow);
    const auto shown = [&] {
        const auto [red, green, blue] = canvas.ColorOf(canvas.PixelAt(0, 0));
        return ZC24(red >> 8, green >> 8, blue >> 8);
    };
    image.Draw(&canvas.dc, &reds);
    EXPECT_EQ(shown(), ZC24(200, 0, 0));
    roi.Draw(&canvas.dc, &inverse);
    EXPECT_EQ(shown(), ZC24(55, 55, 55));
    for (ZC24Vector* palette : {&tooShort, static_cast<ZC24Vector*>(nullptr)}) {
        roi.Draw(&canvas.dc, palette);
        EXPECT_EQ(ZGetError(), 1613);
        EXPECT_EQ(shown(), ZC24(55, 55, 55));
    }
    XDrawAdapter::SetRGBColormap(&canvas.dc);
    EXPECT_EQ(canvas.ColorOf(7 + 8 * 3), (std::array{0xFFFF, 0xFFFF, 0}));
    Uniform(ZC24(255, 0, 0)).Draw(&canvas.dc);
    EXPECT_EQ(shown(), ZC24(84, 84, 84));

    for (const auto& [planes, pixel] : {std::pair{8, 200ul}, {24, 0xC8C8C8ul}}) {
        Canvas pixmap(planes);
        image.Draw(&pixmap.dc, &reds);
        EXPECT_EQ(ZGetError(), 0);
        EXPECT_EQ(pixmap.Count(pixel), 6);
    }
}

TEST(DrawImageTest, WhatCannotBeShownDrawsNothing)
{
    Canvas canvas;
    canvas.Fill(1);
    const auto gray = Uniform<ZBW8>(9);
    const auto real = Uniform<ZFLOAT32>(9);
    const ZROI<ZC24> detached;
    ZC24Vector palette;

    ZSetError(Z_ERROR_FILE_READ);
    real.Draw(&canvas.dc);
    gray.Draw(&canvas.dc, 0.1f);
    gray.Draw(&canvas.dc, -1);
    ZImage<ZBW8>().Draw(&canvas.dc, &palette);
    EXPECT_EQ(ZGetError(), Z_ERROR_FILE_READ);

    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    testing::internal::CaptureStdout();
    ZDrawImageInWindow(&real, &canvas.dc, 1, 1);
    EXPECT_EQ(ZGetError(), 1418);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::StartsWith("Function: ZDrawImageInWindow(ZROIFLOAT32*, HDC, FLOAT32, FLOAT32)\n"));
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZDrawImageInWindow(&detached, &canvas.dc, 1, 1);
    EXPECT_EQ(ZGetError(), 1416);
    Uniform<ZBW16>(9).Draw(&canvas.dc, &palette);
    EXPECT_EQ(ZGetError(), 1418);
    ZDrawImageInWindow(&gray, &canvas.dc, 0.1f, 0.1f);
    EXPECT_EQ(ZGetError(), 1400);
    EXPECT_EQ(canvas.Count(1), 64 * 48);

    Canvas unsupported(15);
    gray.Draw(&unsupported.dc);
    ZDrawImageInWindow(&gray, &unsupported.dc, 1, 1);
    EXPECT_EQ(ZGetError(), 1420);
    EXPECT_EQ(unsupported.Count(0), 64 * 48);

    ZImage<ZBW8> gray8(2, 2);
    ZImage<ZC24> color(2, 2);
    EXPECT_EQ(ZOpenImageDC(&gray8), nullptr);
    EXPECT_EQ(ZGetError(), 32766);
    ZOk();
    ZCloseImageDC(&color, &canvas.dc);
    EXPECT_EQ(ZGetError(), 32766);
}

// No test server has 32 planes, or packs 24 planes into three bytes.
TEST(DepthConverterTest, ServesEveryServerFormat)
{
    const auto lastPixel = [](DepthConverter converter, const ZGenericROI& image) {
        const Raster result = converter.Convert(Raster::Of(image)).value();
        EXPECT_EQ(result.pitchBytes % 4, 0);
        return std::vector<int>(result.At(2, 1), result.At(3, 1));
    };
    using testing::ElementsAre;
    EXPECT_THAT(lastPixel(DepthConverter(32), Uniform<ZBW16>(0x1234)), ElementsAre(0x12, 0x12, 0x12, 255));
    EXPECT_THAT(lastPixel(DepthConverter(32, 127), Uniform<ZC15>(0x7C41)),
                ElementsAre(0x08, 0x10, 0xF8, 127));
    EXPECT_THAT(lastPixel(DepthConverter(32), Uniform(ZC24A(1, 2, 3, 4))), ElementsAre(3, 2, 1, 4));
    EXPECT_THAT(lastPixel(DepthConverter(24), Uniform(ZC24A(1, 2, 3, 4))), ElementsAre(3, 2, 1));
    EXPECT_THAT(lastPixel(DepthConverter(24), Uniform(ZC24(1, 2, 3))), ElementsAre(3, 2, 1));
    EXPECT_THAT(lastPixel(DepthConverter(8), Uniform<ZC15>(0x7FFF)), ElementsAre(247));
    EXPECT_THAT(lastPixel(DepthConverter(8, 0, HighColorGray::MeanOfFields), Uniform<ZC15>(0x7FFF)),
                ElementsAre(248));
}

} // namespace
} // namespace Testing
