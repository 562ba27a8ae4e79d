#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <map>

using namespace Testing;
using namespace Zendrel::Imavio;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;

namespace {

using Counts = std::map<int, unsigned int>;

struct Histogram : ZBWHistogramVector {
    explicit Histogram(const Counts& counts, unsigned int binCount = 256)
    {
        SetNumElements(binCount);
        Clear();
        for (const auto& [level, count] : counts)
            (*this)[level] = count;
    }
};

TEST(ThresholdMethods, EachModeChoosesItsLevelAndAverages)
{
    const Counts ends{{0, 100000}, {255, 100000}};
    const Counts steps{{10, 1}, {20, 1}, {100, 1}, {200, 1}};
    const struct {
        Counts counts;
        int mode;
        float fraction;
        unsigned int level;
        float below;
        float above;
    } cases[] = {
        {ends, -4, 0, 1, 0, 255},
        {ends, -7, 0, 254, 0, 0},
        {ends, -8, 0, 254, 0, 0},
        {steps, -8, 0, 199, 3500, 3025},
        {{{50, 3}, {150, 1}}, -6, 0, 100, 50, 150},
        {steps, -5, 0, 21, 15, 150},
        {steps, -3, 0.6f, 100, 15, 150},
        {steps, -3, 0, 10, 0, 82.5},
        {steps, -3, 1, 256, 82.5, 256},
        {steps, 100, 0, 100, 15, 150},
        {{{9, 5}}, -4, 0, 0, 0, 256},
    };
    for (const auto& expected : cases) {
        const Histogram histogram(expected.counts);
        unsigned int level = expected.mode;
        float below = -1;
        float above = -1;
        ImgHistogramThreshold(&histogram, level, below, above, expected.fraction);
        EXPECT_EQ(std::tie(level, below, above), std::tie(expected.level, expected.below, expected.above))
            << expected.mode;
    }
}

TEST(ThresholdMethods, CheckTheirArgumentsInOrder)
{
    const std::tuple<unsigned int, int, float, unsigned int, unsigned int, int> cases[] = {
        {255, -4, 0, 256, 256, 1613}, {256, -4, 0, 256, 256, 1015}, {256, -4, 0, 0, 256, 1016},
        {256, -2, 0, 10, 10, 1007},   {256, -3, 1.5, 0, 255, 1015}, {256, -2, 0, 0, 255, 1012},
        {256, 5, 0, 10, 255, 1012},
    };
    for (const auto& [binCount, mode, fraction, minimum, maximum, error] : cases) {
        const Histogram histogram({}, binCount);
        unsigned int level = mode;
        float average = 0;
        ImgHistogramThreshold(&histogram, level, average, average, fraction, minimum, maximum);
        EXPECT_EQ(ZGetError(), error);
        EXPECT_EQ(static_cast<int>(level), mode);
    }
}

TEST(ThresholdMethods, StandAloneFormsFindTheGaps)
{
    const Histogram two({{50, 4}, {150, 4}});
    EXPECT_EQ(ImgIsodataThreshold(&two), 100);
    ZVector untyped;
    EXPECT_EQ(ImgIsodataThreshold(&untyped, 0, 99), 50u);
    EXPECT_EQ(ZGetError(), 1607);
    untyped.SetType(ZVector::kHistogram);
    untyped.SetGroups(0, 1, two.GetDataPtr());
    EXPECT_EQ(ImgIsodataThreshold(&untyped), 100u);

    const Histogram three({{10, 1}, {12, 1}, {100, 1}, {102, 1}, {253, 1}, {255, 1}});
    ZBW8 first = 0;
    ZBW8 second = 0;
    float averages[3]{};
    EXPECT_NEAR(
        ImgThreeLevelsMinResidueThreshold(&three, first, second, averages[0], averages[1], averages[2]), 1,
        0.01);
    EXPECT_THAT(std::pair(first, second), FieldsAre(13, 103));
    EXPECT_THAT(averages, ElementsAre(11, 101, 254));
    EXPECT_NEAR(ImgTwoLevelsMinResidueThreshold(&three, first, averages[0], averages[1]), 36.756, 0.01);
    EXPECT_EQ(first, 103);
    EXPECT_EQ(ImgMinResidueThreshold(&three, averages[0], averages[1]), 103);
    EXPECT_EQ(ImgMaxEntropyThreshold(&three, averages[0], averages[1]), 101);
    ImgRelativeThreshold(&three, 0.5, first);
    EXPECT_EQ(first, 101);
    ImgRelativeThreshold(&three, 1, first);
    EXPECT_EQ(first, 255);
}

TEST(MultiLevelThreshold, FindsTheBestPartitionOrSaysThatThereIsNone)
{
    const Histogram histogram({{10, 1}, {12, 1}, {100, 2}, {200, 1}, {204, 1}});
    Utils::Vector<ZRegionDescriptor> regions;
    EXPECT_NEAR(ImgMultiLevelsMinResidueThreshold(&histogram, 3, regions), 1.291, 0.01);
    EXPECT_THAT(std::vector(regions.begin(), regions.end()),
                ElementsAre(FieldsAre(10, 12, 11, 1, 2), FieldsAre(13, 100, 100, 0, 2),
                            FieldsAre(101, 204, 202, 4, 2)));

    Utils::Vector<ZLabelisationDescriptor> partitions;
    EXPECT_EQ(ImgAllMultiLevelsMinResidueThreshold(&histogram, 5, partitions), 0);
    ASSERT_EQ(partitions.NbItems(), 4);
    EXPECT_NEAR(partitions[1].m_f32Residue, 1.291, 0.01);

    Utils::Vector<ZBW8> thresholds;
    ImgMultiLevelsMinResidueThreshold(&histogram, 3, thresholds);
    EXPECT_THAT(std::vector(thresholds.begin(), thresholds.end()), ElementsAre(13, 101, 201));
    EXPECT_EQ(ImgMultiLevelsMinResidueThreshold(&histogram, 5, thresholds), -1);
    EXPECT_EQ(ZGetError(), 32767);
    EXPECT_EQ(thresholds.NbItems(), 0);
    ImgMultiLevelsMinResidueThreshold(&histogram, 0, regions);
    EXPECT_EQ(ZGetError(), 1012);
}

TEST(Threshold, SplitsAtTheLevelAtEveryWidth)
{
    for (int width = 1; width <= 70; ++width) {
        ExactImage<ZBW8> source(width, 2);
        FillRandom(source, width);
        const ZBW8 level = source.GetPixel(0, 0);
        ZImage<ZBW8> expected(width, 2);
        Generate(expected, [&](int x, int y) { return source.GetPixel(x, y) >= level ? 200 : 3; });
        ForEachSimdTarget([&] {
            GuardedRoi<ZBW8> result(width, 2);
            EXPECT_EQ(ImgThreshold(&source, &result, level, 3, 200), 0);
            EXPECT_EQ(PixelsOf(result), PixelsOf(expected));
        });
    }
}

TEST(Threshold, TakesModesRangesAndLookups)
{
    ExactImage<ZBW8> source(4, 1, {49, 50, 100, 101});
    GuardedRoi<ZBW8> result(4, 1);
    ImgThreshold(&source, &result);
    EXPECT_THAT(PixelsOf(result), ElementsAre(0, 0, 255, 255));
    EXPECT_EQ(ImgThreshold(&source, &result, 300, 9, 255), 1012);
    EXPECT_THAT(PixelsOf(result), Each(9));
    EXPECT_EQ(ImgAutoThreshold(&source, IMG_THRESHOLD_RELATIVE, 1), 255);
    ImgDoubleThreshold(&source, &result, 50, 100, 1, 2, 3);
    EXPECT_THAT(PixelsOf(result), ElementsAre(1, 2, 2, 3));

    ExactImage<ZC24> colors(4, 1, {{10, 20, 15}, {9, 15, 15}, {15, 21, 15}, {15, 15, 21}});
    ImgThreshold(&colors, &result, {10, 10, 10}, {20, 20, 20});
    EXPECT_THAT(PixelsOf(result), ElementsAre(255, 0, 0, 0));
    ZColorLookup lookup;
    ImgThreshold(&colors, &result, {}, {}, &lookup);
    EXPECT_EQ(ZGetError(), 9001);
    EXPECT_THAT(PixelsOf(result), ElementsAre(255, 0, 0, 0));
    lookup.WhiteBalance(2, 1, 1, 1, 1);
    ImgThreshold(&colors, &result, {25, 25, 25}, {45, 45, 45}, &lookup, 1, 2);
    EXPECT_THAT(PixelsOf(result), ElementsAre(1, 1, 2, 2));

    ZImage<ZBW1> bilevel(4, 1);
    using ToBilevel = void (*)(const ZROI<ZBW8>*, ZROI<ZBW1>*, unsigned int, float);
    for (const ToBilevel threshold : {ToBilevel(ImgThreshold), ToBilevel(ImgThresholdAligned)}) {
        ZSetError(Z_ERROR_INTERNAL);
        try {
            threshold(&source, &bilevel, 1, 0.5f);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const Exception& refusal) {
            EXPECT_EQ(refusal.GetCode(), Z_ERROR_NOT_AVAILABLE);
        }
        EXPECT_EQ(ZGetError(), Z_ERROR_INTERNAL);
    }
}

TEST(LocalMeanThreshold, KeepsItsWindowInsideTheImageAlsoInPlace)
{
    for (const int halfSize : {0, 2, 50}) {
        GuardedRoi<ZBW8> image(21, 12);
        FillRandom(image, halfSize);
        const int radius = std::min(halfSize, 5);
        const int side = 2 * radius + 1;
        ZImage<ZBW8> expected(21, 12);
        Generate(expected, [&](int x, int y) {
            int sum = 0;
            for (int i = 0; i < side * side; ++i)
                sum += image.GetPixel(std::clamp(x - radius, 0, 21 - side) + i % side,
                                      std::clamp(y - radius, 0, 12 - side) + i / side);
            return (image.GetPixel(x, y) - 4) * side * side >= sum ? 255 : 0;
        });
        Segmentation::ImgLocalMeanThreshold(&image, &image, halfSize, 4);
        EXPECT_EQ(PixelsOf(image), PixelsOf(expected)) << halfSize;
        Segmentation::ImgLocalMeanThreshold(&image, &image, -1, 0);
        EXPECT_EQ(ZGetError(), 1013);
    }
}

TEST(AdaptiveThreshold, StoresTheModesLevelForEachTile)
{
    GuardedRoi<ZBW8> source(32, 8);
    Generate(source, [](int x, int y) { return (x < 16 ? 10 : 110) + y % 2 * 50; });
    GuardedRoi<ZBW8> surface(32, 8);
    ImgAutoAdaptiveThreshold(&source, &surface, IMG_THRESHOLD_MIN_RESIDUE, 8);
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_EQ(surface.GetPixel(0, 0), 11);
    EXPECT_EQ(surface.GetPixel(31, 7), 111);

    for (const auto& [mode, width, height, error] :
         {std::tuple(-2, 8, 0, 1012), {-4, 0, 0, 1014}, {-4, 8, -1, 1015}}) {
        ImgAutoAdaptiveThreshold(&source, &surface, IMG_THRESHOLD_MODES(mode), width, height);
        EXPECT_EQ(ZGetError(), error);
        EXPECT_EQ(surface.GetPixel(0, 0), 11);
    }
    ImgAutoAdaptiveThreshold(&source, &surface, IMG_THRESHOLD_MODES(77), 1);
    EXPECT_THAT(PixelsOf(surface), Each(77));
}

} // namespace
