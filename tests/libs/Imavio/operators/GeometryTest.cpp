#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Testing;
using testing::Each;
using testing::ElementsAre;

namespace {

/// The source at a position, in real numbers. The tests use positions that 16.16 holds exactly.
int Sample(const ZROI<ZBW8>& source, double x, double y, int bits)
{
    if (x < 0 || y < 0 || x >= source.GetWidth() || y >= source.GetHeight())
        return 0;
    const auto at = [&](double column, double row) -> double {
        return source.GetPixel(std::clamp<int>(std::floor(column), 0, source.GetWidth() - 1),
                               std::clamp<int>(std::floor(row), 0, source.GetHeight() - 1));
    };
    if (bits == 0)
        return static_cast<int>(at(x, y));
    const auto weight = [&](double position) {
        return std::floor(std::fmod(position + 0.5, 1) * (1 << bits)) / (1 << bits);
    };
    const auto across = [&](double row) {
        return at(x - 0.5, row) + weight(x) * (at(x + 0.5, row) - at(x - 0.5, row));
    };
    return static_cast<int>(across(y - 0.5) + weight(y) * (across(y + 0.5) - across(y - 0.5)));
}

TEST(LinearTransform, SamplesThroughTheInverseMap)
{
    // Each has a determinant that is a power of two.
    const std::array<float, 6> maps[] = {{1, 0, 0, 0, 1, 0},
                                         {2, 0, 0.25, 0, 4, -3},
                                         {1, 1, -9.125, -1, 1, 30},
                                         {-1, 0.375, 60, 0, 0.5, 1},
                                         {0, 1, 0, -1, 0, 1e9}};
    for (const auto& [width, height] : {std::pair(1, 1), {2, 2}, {61, 23}}) {
        ExactImage<ZBW8> source(width, height);
        FillRandom(source, width);
        for (const auto& [a, b, c, d, e, f] : maps) {
            for (const int bits : {0, 4, 8}) {
                ZImage<ZBW8> expected(70, 31);
                Generate(expected, [&](int i, int j) {
                    const double x = i + 0.5 - c;
                    const double y = j + 0.5 - f;
                    return Sample(source, (e * x - b * y) / (a * e - b * d),
                                  (a * y - d * x) / (a * e - b * d), bits);
                });
                ForEachSimdTarget([&] {
                    GuardedRoi<ZBW8> result(70, 31);
                    ImgLinearTransform(&source, a, b, c, d, e, f, &result, bits);
                    EXPECT_EQ(PixelsOf(result), PixelsOf(expected)) << width << ' ' << c << ' ' << bits;
                });
            }
        }
    }
}

TEST(LinearTransform, ReachesTheEndOfATallImage)
{
    ZImage<ZBW8> tall(2, 70000);
    Generate(tall, [](int, int y) { return y % 251; });
    GuardedRoi<ZBW8> result(1, 2);
    ImgRegister(&tall, &result, 1, 69998, 0, 0, 8);
    EXPECT_THAT(PixelsOf(result), ElementsAre(69998 % 251, 69999 % 251));
}

TEST(Register, AllFormsMakeTheSameQuarterTurn)
{
    ExactImage<ZBW8> gray(2, 2, {1, 2, 3, 4});
    ExactImage<ZC24> color(2, 2, {{1, 11, 21}, {2, 12, 22}, {3, 13, 23}, {4, 14, 24}});
    const auto expectTurn = [&](auto transform) {
        GuardedRoi<ZBW8> grayResult(2, 2);
        GuardedRoi<ZC24> colorResult(2, 2);
        transform(&gray, &grayResult);
        transform(&color, &colorResult);
        EXPECT_THAT(PixelsOf(grayResult), ElementsAre(2, 4, 1, 3));
        EXPECT_THAT(PixelsOf(colorResult),
                    ElementsAre(ZC24(2, 12, 22), ZC24(4, 14, 24), ZC24(1, 11, 21), ZC24(3, 13, 23)));
    };
    expectTurn([](auto* from, auto* to) { ImgScaleRotate(from, 1, 1, 1, 1, 1, 1, 90, to); });
    expectTurn([](auto* from, auto* to) { ImgRegister(from, to, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1); });
    expectTurn([](auto* from, auto* to) { ImgRegister(from, to, 0, 0, 2, 0, 0, 2, 0, -7, 0, 0); });
    expectTurn([](auto* from, auto* to) { ImgRegister(from, to, 0, 0, 2, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0); });
    EXPECT_EQ(ImgScaleRotate(&gray, 1, 1, 1, 1, 1, 1, 90), 0);
    EXPECT_THAT(PixelsOf(gray), ElementsAre(2, 4, 1, 3));
}

TEST(Shrink, AveragesBoxesAndHalfBlocks)
{
    ExactImage<ZBW8> source(5, 3, {1, 2, 10, 20, 31, 2, 2, 10, 20, 34, 50, 53, 60, 70, 90});
    GuardedRoi<ZBW8> small(2, 1);
    ImgShrink(&source, &small);
    EXPECT_THAT(PixelsOf(small), ElementsAre(110 / 6, 345 / 9));

    ZImage<ZBW8> half;
    ImgHalve(&source, &half, 0);
    EXPECT_THAT(PixelsOf(half), ElementsAre(1, 15, 32, 51, 65, 90));
    ImgHalve(&source, &source, 1);
    EXPECT_THAT(PixelsOf(source), ElementsAre(1, 15));

    ExactImage<ZC24> color(2, 1, {{1, 10, 100}, {2, 20, 200}});
    GuardedRoi<ZC24> mean(1, 1);
    ImgShrink(&color, &mean);
    EXPECT_EQ(mean.GetPixel(0, 0), ZC24(1, 15, 150));
}

TEST(Warp, FollowsBothKindsOfMap)
{
    ExactImage<ZBW8> source(3, 1, {10, 20, 30});
    GuardedRoi<ZBW8> result(3, 1);
    ExactImage<ZBW16> mapX(3, 1, {0xFFFF, 1, 2});
    ExactImage<ZBW16> mapY(3, 1, {5, 5, 5});
    EXPECT_EQ(ImgWarp(&source, &result, &mapX, &mapY, 1, -5), 0);
    EXPECT_THAT(PixelsOf(result), ElementsAre(10, 30, 0));

    ExactImage<ZC24> color(1, 1, {{1, 2, 3}});
    GuardedRoi<ZC24> colorResult(3, 1);
    ImgWarp(&color, &colorResult, &mapX, &mapY, -1, -5);
    EXPECT_THAT(PixelsOf(colorResult), ElementsAre(ZC24(0, 0, 0), ZC24(1, 2, 3), ZC24(0, 0, 0)));

    ExactImage<ZBW32> packed(4, 1, {2, 0x10000, 1, 1});
    EXPECT_EQ(ImgWarp(&source, &result, &packed), 1405);
    EXPECT_THAT(PixelsOf(result), ElementsAre(30, 30, 0));
}

TEST(Warp, CircleMapsRunFromTheSecondRadiusToTheFirst)
{
    ZImage<ZBW16> mapX;
    ZImage<ZBW16> mapY;
    ImgSetCircleWarp(50.5, 60.5, 3, 10, 20, 2, 0, 90, &mapX, &mapY);
    EXPECT_THAT(PixelsOf(mapX), ElementsAre(70, 50, 65, 50, 60, 50));
    EXPECT_THAT(PixelsOf(mapY), ElementsAre(60, 80, 60, 75, 60, 70));
    ImgSetCircleWarp(50.5, 60.5, 1, 10, 20, 1, 0, 90, &mapX, &mapY);
    EXPECT_THAT(PixelsOf(mapX), ElementsAre(70));
}

TEST(Geometry, RefusesWhatItCannotDoAndWritesNothing)
{
    ZImage<ZBW8> none;
    ZImage<ZBW8> one(1, 1);
    ZImage<ZBW8> two(2, 2);
    ZImage<ZBW8> large(40, 40);
    ZImage<ZBW16> map(1, 1);
    ZImage<ZBW32> packed(2, 1);
    ZImage<ZBW8> parent(2, 2);
    ZROI<ZBW8> result(&parent, 0, 0, 2, 2);
    SetPixels(result, {7, 7, 7, 7});
    const std::tuple<std::function<void()>, int, const char*> cases[] = {
        {[&] { ImgLinearTransform(&none, 1, 0, 0, 0, 1, 0, &result); }, 1400, "ImgLinearTransform"},
        {[&] { ImgLinearTransform(&one, 1, 2, 0, 2, 4, 0, &result); }, 1411, "ImgLinearTransform"},
        {[&] { ImgScaleRotate(&one, 0, 0, 0, 0, 1, 1, 0, &result, 2); }, 1007, "ImgScaleRotate"},
        {[&] { ImgRegister(&one, &result, 1, 1, 1, 1, 0, 0, 5, 5, 0, 1); }, 1051,
         "ImgRegister ( BW8, 2 pivots)"},
        {[&] { ImgRegister(&one, &result, 0, 0, 1, 1, 2, 2, 0, 0, 1, 0, 0, 1, 0); }, 1050,
         "ImgRegister ( BW8, 3 pivots)"},
        {[&] { ImgShrink(&one, &result); }, 1007, "ImgShrink"},
        {[&] { ImgHalve(&large, &result); }, 1403, "ImgHalve ( BW8)"},
        {[&] { ImgWarp(&one, &result, &map, &map); }, 1403, "ImgWarp"},
        {[&] { ImgWarp(&two, &result, &packed); }, 2200, "ImgWarp"},
    };
    for (const auto& [call, error, trace] : cases) {
        EXPECT_THAT(TracesOf(call), testing::HasSubstr(std::string("Function: ") + trace + '\n'));
        EXPECT_EQ(ZGetError(), error) << trace;
        EXPECT_THAT(PixelsOf(result), Each(7));
    }
}

} // namespace
