#include "operators/Bayer.h"

#include "operators/ColorLookup.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::ElementsAre;

constexpr std::pair<int, int> kMethods[] = {{0, 0}, {1, 0}, {1, 1}}; // interpolate, median

/// The colour of pixel (x, y) of a mosaic with red at its origin, shifted by `redX` and `redY`.
ZC24 ExpectedColor(const ZROI<ZBW8>& raw, int x, int y, int redX, int redY, int interpolate, int median)
{
    const auto mirror = [](int i, int size) { return size == 1 ? 0 : i < 0 ? 1 : i == size ? size - 2 : i; };
    const auto at = [&](int dx, int dy) -> int {
        return raw.GetPixel(mirror(x + dx, raw.GetWidth()), mirror(y + dy, raw.GetHeight()));
    };
    const auto two = [&](int a, int b) { return interpolate ? (a + b) / 2 : a; };
    const auto four = [&](std::array<int, 4> sites) {
        if (!interpolate)
            return sites[0];
        std::ranges::sort(sites);
        return median ? (sites[1] + sites[2]) / 2 : (sites[0] + sites[1] + sites[2] + sites[3]) / 4;
    };
    const int cross = four({at(-1, 0), at(1, 0), at(0, -1), at(0, 1)});
    const int diagonal = four({at(-1, -1), at(1, -1), at(-1, 1), at(1, 1)});
    const int sideways = two(at(-1, 0), at(1, 0));
    const int upright = two(at(0, -1), at(0, 1));
    if (y % 2 == redY)
        return x % 2 == redX ? ZC24(at(0, 0), cross, diagonal) : ZC24(sideways, at(0, 0), upright);
    return x % 2 == redX ? ZC24(upright, at(0, 0), sideways) : ZC24(diagonal, cross, at(0, 0));
}

TEST(BayerTest, EveryMethodPhaseAndWidthFollowsTheRule)
{
    ForEachSimdTarget([] {
        for (int width = 1; width <= 135; width += width < 70 ? 1 : 13) {
            ExactImage<ZBW8> raw(width, 1 + width % 3);
            GuardedRoi<ZC24> colors(width, raw.GetHeight());
            GuardedRoi<ZC24> expected(width, raw.GetHeight());
            FillRandom(raw, width);
            const int evenCol = width & 1;
            const int evenRow = width >> 1 & 1;
            for (const auto& [interpolate, median] : kMethods) {
                ClrBayerToC24(&raw, &colors, evenCol, evenRow, interpolate, median);
                Generate(expected, [&](int x, int y) {
                    return ExpectedColor(raw, x, y, 1 - evenCol, evenRow, interpolate, median);
                });
                ASSERT_TRUE(PixelsOf(colors) == PixelsOf(expected)) << width << ' ' << interpolate << median;
            }
        }
    });
}

TEST(BayerTest, TheMedianHidesADefectiveNeighbour)
{
    ExactImage<ZBW8> raw(3, 3, {0, 10, 0, 12, 0, 14, 0, 250, 0});
    GuardedRoi<ZC24> colors(3, 3);
    ClrBayerToC24(&raw, &colors, 1, 0, 1, 0);
    EXPECT_EQ(colors.GetPixel(1, 1).m_un8C1, 71);
    ClrBayerToC24(&raw, &colors, 1, 0, 1, 1);
    EXPECT_EQ(colors.GetPixel(1, 1).m_un8C1, 13);
}

TEST(BayerTest, ARoiAtAnOddOffsetKeepsThePhaseOfItsImage)
{
    ZImage<ZBW8> raw(90, 9);
    FillRandom(raw, 1);
    const ZROI<ZBW8> part(&raw, 3, 1, 80, 7);
    ZImage<ZC24> whole(90, 9);
    ZImage<ZC24> partial(80, 7);
    for (int phase = 0; phase < 4; ++phase) {
        ClrBayerToC24(&raw, &whole, phase & 1, phase >> 1, 1, 0);
        ClrBayerToC24(&part, &partial, phase & 1, phase >> 1, 1, 0);
        EXPECT_TRUE(PixelsOf(ZROI<ZC24>(&partial, 1, 1, 78, 5)) == PixelsOf(ZROI<ZC24>(&whole, 4, 2, 78, 5)))
            << phase;
    }
}

TEST(BayerTest, EachSiteKeepsAndCorrectsItsOwnComponent)
{
    ExactImage<ZC24> colors(2, 2);
    Generate(colors, [](int, int) { return ZC24(10, 20, 30); });
    ExactImage<ZBW8> raw(2, 2);
    const struct {
        int evenCol, evenRow;
        std::vector<ZBW8> sites;
    } phases[] = {{0, 0, {20, 10, 30, 20}},
                  {1, 1, {20, 30, 10, 20}},
                  {0, 1, {30, 20, 20, 10}},
                  {2, 2, {20, 10, 30, 20}},
                  {1, 0, {10, 20, 20, 30}}};
    for (const auto& phase : phases) {
        ClrC24ToBayer(&colors, &raw, phase.evenCol, phase.evenRow);
        EXPECT_EQ(PixelsOf(raw), phase.sites) << phase.evenCol << phase.evenRow;
    }

    ZColorLookup lookup;
    ClrTransformBayer(&raw, &raw, &lookup, 1, 0);
    EXPECT_EQ(ZGetError(), 9002);
    lookup.WhiteBalance(2, 1, 10, 20, 30);
    ClrTransformBayer(&raw, &raw, &lookup, 1, 0);
    EXPECT_THAT(PixelsOf(raw), ElementsAre(40, 40, 40, 40));
}

} // namespace
} // namespace Testing
