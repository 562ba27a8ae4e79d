#include "support/imavio/ImageFixture.h"
#include "support/imavio/RecordingAdapter.h"

#include <gmock/gmock.h>

using namespace Testing;
using testing::ElementsAre;

namespace {

std::string Line(int x1, int y1, int x2, int y2)
{
    return (testing::Message() << "Line " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << " pen").GetString();
}

TEST(Drawing, FramesLieOnInsideOrOutsideTheBorder)
{
    ZImage<ZBW8> image(100, 100);
    const ZROI<ZBW8> roi(&image, 10, 20, 30, 40);
    const int frames[][4] = {{10, 20, 39, 59}, {11, 21, 38, 58}, {8, 18, 41, 61}, {10, 20, 40, 60}};
    for (int position = 0; position < 4; ++position) {
        RecordingAdapter adapter;
        adapter.penThickness = 3;
        roi.DrawFrame(&adapter, Z_FRAME_POSITION(position), 0, 1, 0, 0, 0);
        const auto [left, top, right, bottom] = frames[position];
        EXPECT_THAT(adapter.calls,
                    ElementsAre(Line(left, top, right, top), Line(right, top, right, bottom),
                                Line(right, bottom, left, bottom), Line(left, bottom, left, top)));
    }

    RecordingAdapter adapter;
    roi.DrawFrame(&adapter, Z_FRAME_POSITION_ON, 1, 2, 0, -10.25f, 0);
    ASSERT_EQ(adapter.calls.size(), 4u + 8);
    EXPECT_EQ(adapter.calls[4], "FilledRectangle -5 36 8 8 pen 255,255,255");
    EXPECT_EQ(adapter.calls[8], "FilledRectangle 55 75 8 8 pen 255,255,255");
}

TEST(Drawing, MasksCoverEveryWindowRowAndImagesTruncateThePan)
{
    GuardedRoi<ZC24> roi(5, 5);
    roi.SetRectangleMask(1, 2, 3, 1);
    RecordingAdapter adapter;
    roi.DrawMask(&adapter, 2, 0, 0, 0);
    roi.Draw(&adapter, 2, 0, 1.9f, -1.9f);
    EXPECT_THAT(adapter.calls, ElementsAre(Line(8, 6, 14, 6), Line(8, 7, 14, 7), "Image 2 0 1 -1 1 pen"));
}

} // namespace
