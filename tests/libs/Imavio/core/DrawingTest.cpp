#include "display/DrawAdapter.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using Four = std::array<int, 4>;

namespace {

struct Recorder : Zendrel::DrawAdapter {
    void Line(int x1, int y1, int x2, int y2, const RGBColor& color) override
    {
        EXPECT_EQ(color, RGBColor::NoColor);
        lines.push_back({x1, y1, x2, y2});
    }
    void FilledRectangle(int x, int y, int width, int height, const RGBColor&, const RGBColor& fill) override
    {
        EXPECT_EQ(fill, RGBColor::White);
        squares.push_back({x, y, width, height});
    }
    void Image(const ZGenericROI&, float, float, int x, int y, double, const RGBColor&) override
    {
        pan = {x, y};
    }
    int GetPenThickness() override { return 3; }

    void Point(int, int, const RGBColor&, double) override {}
    void Arc(int, int, int, int, double, double, const RGBColor&) override {}
    void Rectangle(int, int, int, int, const RGBColor&) override {}
    void Polygon(const Points&, const RGBColor&) override {}
    void Ellipse(int, int, int, int, const RGBColor&) override {}
    void FilledEllipse(int, int, int, int, const RGBColor&, const RGBColor&) override {}
    void FilledPolygon(const Points&, const RGBColor&, const RGBColor&) override {}
    void Text(const std::string&, int, int, const RGBColor&) override {}
    void BackedText(const std::string&, int, int, const RGBColor&, const RGBColor&) override {}
    Zendrel::TextSize GetTextSize(const std::string&) override { return {}; }

    std::vector<Four> lines;
    std::vector<Four> squares;
    std::pair<int, int> pan;
};

TEST(Drawing, FramesLieOnInsideOrOutsideTheBorder)
{
    ZImage<ZBW8> image(100, 100);
    const ZROI<ZBW8> roi(&image, 10, 20, 30, 40);
    const Four frames[] = {{10, 20, 39, 59}, {11, 21, 38, 58}, {8, 18, 41, 61}, {10, 20, 40, 60}};
    for (int position = 0; position < 4; ++position) {
        Recorder recorder;
        roi.DrawFrame(&recorder, Z_FRAME_POSITION(position), 0, 1, 0, 0, 0);
        const auto [left, top, right, bottom] = frames[position];
        EXPECT_THAT(recorder.lines,
                    ElementsAre(Four{left, top, right, top}, Four{right, top, right, bottom},
                                Four{right, bottom, left, bottom}, Four{left, bottom, left, top}));
        EXPECT_TRUE(recorder.squares.empty());
    }

    Recorder recorder;
    roi.DrawFrame(&recorder, Z_FRAME_POSITION_ON, 1, 2, 0, -10.25f, 0);
    ASSERT_EQ(recorder.squares.size(), 8u);
    EXPECT_EQ(recorder.squares[0], (Four{-5, 36, 8, 8}));
    EXPECT_EQ(recorder.squares[4], (Four{55, 75, 8, 8}));
}

TEST(Drawing, MasksCoverEveryWindowRowAndImagesTruncateThePan)
{
    Testing::GuardedRoi<ZC24> roi(5, 5);
    roi.SetRectangleMask(1, 2, 3, 1);
    Recorder recorder;
    roi.DrawMask(&recorder, 2, 0, 0, 0);
    EXPECT_THAT(recorder.lines, ElementsAre(Four{8, 6, 14, 6}, Four{8, 7, 14, 7}));

    roi.Draw(&recorder, 1, 1, 1.9f, -1.9f);
    EXPECT_EQ(recorder.pan, std::pair(1, -1));
}

} // namespace
