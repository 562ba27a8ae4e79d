#include "operators/Resize.h"

#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Testing;
using testing::ElementsAre;

namespace {

template <class T>
void ExpectNearestNeighbours(int sourceWidth, int width, int height)
{
    constexpr int kSourceHeight = 4;
    ExactImage<T> source(sourceWidth, kSourceHeight);
    FillRandom(source, 1);
    ZImage<T> expected(width, height);
    Generate(expected, [&](int x, int y) {
        return source.GetPixel(x * sourceWidth / width, y * kSourceHeight / height);
    });

    GuardedRoi<T> destination(width, height);
    ZResize(&source, &destination);
    EXPECT_TRUE(PixelsOf(destination) == PixelsOf(expected))
        << sizeof(T) << " bytes, " << sourceWidth << " to " << width;
}

TEST(Resize, RepeatsAndDropsPixels)
{
    const ExactImage<ZBW8> source(4, 1, {10, 20, 30, 40});
    GuardedRoi<ZBW8> wider(8, 1), narrower(3, 1);
    ZResize(&source, &wider);
    ZResize(&source, &narrower);
    EXPECT_THAT(PixelsOf(wider), ElementsAre(10, 10, 20, 20, 30, 30, 40, 40));
    EXPECT_THAT(PixelsOf(narrower), ElementsAre(10, 20, 30));
}

TEST(Resize, EveryFormTakesTheNearestNeighbourAtAnyRatio)
{
    ForEachSimdTarget([] {
        for (const int sourceWidth : {1, 5, 16, 64, 333}) {
            for (const auto& [width, height] : {std::pair{1, 1}, {17, 3}, {48, 4}, {64, 9}, {200, 2}}) {
                ExpectNearestNeighbours<ZBW8>(sourceWidth, width, height);
                ExpectNearestNeighbours<ZC16>(sourceWidth, width, height);
                ExpectNearestNeighbours<ZC24>(sourceWidth, width, height);
                ExpectNearestNeighbours<ZC24A>(sourceWidth, width, height);
            }
        }
    });
}

TEST(Resize, AnEmptySourceFailsAndAnEmptyDestinationDoesNot)
{
    GuardedRoi<ZBW8> empty(0, 2), full(2, 2, {1, 2, 3, 4});
    ZResize(&empty, &full);
    EXPECT_EQ(ZGetError(), 1400);
    EXPECT_THAT(PixelsOf(full), ElementsAre(1, 2, 3, 4));
    ZResize(&full, &empty);
    EXPECT_EQ(ZGetError(), 0);
}

TEST(Rescale, RoundsTheSizeAndReplacesTheBuffer)
{
    ZImage<ZBW16> image(10, 10);
    Generate(image, [](int x, int y) { return 10 * y + x; });
    ExactImage<ZBW16> wrapped(3, 3);
    ImgRescale(&image, &wrapped, 0.25f, 0.25f);
    EXPECT_THAT(PixelsOf(wrapped), ElementsAre(0, 3, 6, 30, 33, 36, 60, 63, 66));
    EXPECT_THAT(wrapped.Bytes(), testing::Each(kSentinel));

    for (const auto& [factor, code] : {std::pair{0.04f, 1400}, {-1.f, 1007}, {NAN, 1007}, {INFINITY, 1007}}) {
        ImgRescale(&image, 1, factor);
        EXPECT_EQ(ZGetError(), code);
        EXPECT_EQ(image.GetHeight(), 10);
    }

    ImgRescale(&image, 1.5f, 0.5f);
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_EQ(image.GetWidth(), 15);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetPixel(14, 4), 89);
}

} // namespace
