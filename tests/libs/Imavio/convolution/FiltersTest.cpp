#include "Reference.h"

#include <gmock/gmock.h>

using namespace Testing;
using testing::Each;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

using Weights = std::vector<std::int64_t>;

struct Filter {
    void (*run)(ZROI<ZBW16>*, ZROI<ZBW16>*);
    const char* trace;
    bool zeroBorder;
    Weights weights;
    Weights secondWeights = {};
    int factor = 1;
    int shift = 0;
};

const Weights kOnes{1, 1, 1, 1, 1, 1, 1, 1, 1};
const Weights kBinomial{1, 2, 1, 2, 4, 2, 1, 2, 1};
const Weights kPrewittX{-1, 0, 1, -1, 0, 1, -1, 0, 1};
const Weights kPrewittY{-1, -1, -1, 0, 0, 0, 1, 1, 1};
const Weights kSobelX{-1, 0, 1, -2, 0, 2, -1, 0, 1};
const Weights kSobelY{-1, -2, -1, 0, 0, 0, 1, 2, 1};
const Weights kAcross{0, 0, 0, 1, 0, -1, 0, 0, 0};
const Weights kDown{0, 1, 0, 0, 0, 0, 0, -1, 0};

const Filter kFilters[] = {
    {ImgConvolUniform3x3, "ImgConvolUniform3x3", false, kOnes, {}, 14, 7},
    {ImgConvolLowpass1, "ImgConvolLowpass1", false, kOnes, {}, 14, 7},
    {ImgConvolGaussian3x3, "ImgConvolGaussian3x3", false, kBinomial, {}, 1, 4},
    {ImgConvolLowpass3, "ImgConvolLowpass3", false, kBinomial, {}, 1, 4},
    {ImgConvolLowpass2, "ImgConvolLowpass2", true, {1, 1, 1, 1, 0, 1, 1, 1, 1}, {}, 1, 3},
    {ImgConvolHighpass1, "ImgConvolHighpass1", true, {0, -1, 0, -1, 5, -1, 0, -1, 0}},
    {ImgConvolHighpass2, "ImgConvolHighpass2", true, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
    {ImgConvolLaplacian4, "ImgConvolLaplacian4", true, {0, 1, 0, 1, -4, 1, 0, 1, 0}},
    {ImgConvolLaplacian8, "ImgConvolLaplacian8", true, {1, 1, 1, 1, -8, 1, 1, 1, 1}},
    {ImgConvolPrewittX, "ImgConvolPrewittX", false, kPrewittX},
    {ImgConvolPrewittY, "ImgConvolPrewittY", true, kPrewittY},
    {ImgConvolPrewitt, "ImgConvolPrewitt", true, kPrewittX, kPrewittY},
    {ImgConvolSobelX, "ImgConvolSobelX", true, kSobelX},
    {ImgConvolSobelY, "ImgConvolSobelY", true, kSobelY},
    {ImgConvolSobel, "ImgConvolSobel", true, kSobelX, kSobelY},
    {ImgConvolUniformX, "ImgConvolUniformX", false, {0, 0, 0, 1, 1, 1, 0, 0, 0}, {}, 85, 8},
    {ImgConvolUniformY, "ConvolUniformY", false, {0, 1, 0, 0, 1, 0, 0, 1, 0}, {}, 85, 8},
    {ImgConvolGaussianX, "ImgConvolGaussianX", false, {0, 0, 0, 1, 2, 1, 0, 0, 0}, {}, 1, 2},
    {ImgConvolGaussianY, "ImgConvolGaussianY", false, {0, 1, 0, 0, 2, 0, 0, 1, 0}, {}, 1, 2},
    {ImgConvolLaplacianX, "ImgConvolLaplacianX", false, {0, 0, 0, 1, -2, 1, 0, 0, 0}},
    {ImgConvolLaplacianY, "ImgConvolLaplacianY", false, {0, 1, 0, 0, -2, 0, 0, 1, 0}},
    {ImgConvolGradientX, "ImgConvolGradientX", false, kAcross},
    {ImgConvolGradientY, "ConvolGradientY", false, kDown},
    {ImgConvolGradient, "ImgConvolGradient", false, kAcross, kDown},
    {ImgConvolRoberts, "ImgConvolRoberts", false, {0, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0, 0, 0, 1, 0, -1, 0}},
};

std::vector<ZBW16> Reference(const Filter& filter, const ZROI<ZBW16>& source, bool zeroBorder)
{
    const auto outside = zeroBorder ? std::optional(0) : std::nullopt;
    return Expected(source, [&](int x, int y) {
        const std::int64_t value =
            WeightedSum(source, x, y, filter.weights, 3, outside) * filter.factor >> filter.shift;
        const bool onEdge = x == 0 || y == 0 || x == source.GetWidth() - 1 || y == source.GetHeight() - 1;
        if (filter.run == ImgConvolHighpass2 && !(zeroBorder && onEdge))
            return value;
        return std::abs(value) + std::abs(WeightedSum(source, x, y, filter.secondWeights, 3, outside));
    });
}

TEST(Filters, FollowTheirFormulaAndBorderRuleInBothForms)
{
    for (const Filter& filter : kFilters) {
        for (const auto& [width, height] : kSizes) {
            SCOPED_TRACE(testing::Message() << filter.trace << ' ' << width << 'x' << height);
            ExactImage<ZBW16> source(width, height);
            FillRandom(source, width);
            const auto apart = Reference(filter, source, filter.zeroBorder);
            const auto inPlace = Reference(filter, source, false);
            ForEachSimdTarget([&] {
                GuardedRoi<ZBW16> result(width, height);
                filter.run(&source, &result);
                EXPECT_EQ(PixelsOf(result), apart);
                FillRandom(result, width);
                filter.run(&result, nullptr);
                EXPECT_EQ(PixelsOf(result), inPlace);
            });
        }
    }
}

TEST(Filters, RefuseBadOperandsUnderTheirOwnName)
{
    for (const Filter& filter : kFilters) {
        ZImage<ZBW16> empty;
        GuardedRoi<ZBW16> small(1, 1, {7});
        GuardedRoi<ZBW16> large(2, 1, {8, 9});
        EXPECT_THAT(TracesOf([&] { filter.run(&empty, &large); }),
                    StartsWith(std::string("Function: ") + filter.trace + " (BW16)\n"));
        EXPECT_EQ(ZGetError(), 1400) << filter.trace;
        TracesOf([&] { filter.run(&small, &large); });
        EXPECT_EQ(ZGetError(), 1403) << filter.trace;
        EXPECT_THAT(PixelsOf(large), ElementsAre(8, 9));
    }
}

TEST(Filters, GradientYReportsASeparateDestinationUnderItsPublicNameToo)
{
    ZImage<ZBW16> empty;
    GuardedRoi<ZBW16> small(1, 1, {7});
    GuardedRoi<ZBW16> large(2, 1, {8, 9});
    const auto traced = [](const char* name, int code) {
        return std::string("Function: ") + name + " (BW16)\n" + ZGetErrorText(static_cast<Z_ERRORS>(code)) +
               "\n";
    };
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    EXPECT_EQ(TracesOf([&] { ImgConvolGradientY(&large, &small); }),
              traced("ImgConvolGradientY", 1403) + traced("ConvolGradientY", 1403));
    EXPECT_EQ(TracesOf([&] { ImgConvolGradientY(&large, &empty); }),
              traced("ImgConvolGradientY", 1400) + traced("ConvolGradientY", 1400));
    EXPECT_EQ(ZGetError(), 1400);
    // The source is the entry's own test, made before a form is chosen.
    EXPECT_EQ(TracesOf([&] { ImgConvolGradientY(&empty, &large); }), traced("ConvolGradientY", 1400));
    EXPECT_EQ(TracesOf([&] { ImgConvolGradientY(&empty, nullptr); }), traced("ConvolGradientY", 1400));
    EXPECT_THAT(PixelsOf(large), ElementsAre(8, 9));
}

TEST(Filters, GiveTheKnownAnswers)
{
    ZImage<ZBW16> source(3, 3);
    ZImage<ZBW16> result(3, 3);
    Fill(source, 100);
    ImgConvolSobelX(&source, &result);
    EXPECT_THAT(PixelsOf(result), ElementsAre(300, 0, 300, 400, 0, 400, 300, 0, 300));
    ImgConvolUniform(&source, &result, 1);
    EXPECT_THAT(PixelsOf(result), Each(98));
    ImgLocalAverage(&source, &result, 2, 2);
    EXPECT_THAT(PixelsOf(result), Each(99));
    ImgConvolUniform(&source, &result, 0, 0);
    EXPECT_THAT(PixelsOf(result), Each(100));
    ImgConvolUniform(&source, &source, 2, 2);
    EXPECT_EQ(ZGetError(), 1413);
    ImgConvolSobelX(&source);
    EXPECT_THAT(PixelsOf(source), Each(0));

    ExactImage<ZBW16> cross(3, 2, {0, 100, 999, 100, 0, 999});
    GuardedRoi<ZBW16> corner(2, 2);
    ImgConvolRoberts(&cross, &corner);
    EXPECT_THAT(PixelsOf(corner), ElementsAre(0, 200, 200, 0));
}

TEST(BoxFilter, IsTheWindowMeanThroughItsReciprocal)
{
    for (const auto& [width, height] : kSizes) {
        for (const auto& [halfX, halfY] : {std::pair(2, 0), {0, 3}, {7, 7}, {1000, 1}}) {
            ExactImage<ZBW16> source(width, height);
            FillRandom(source, halfX);
            const int sizeX = 2 * std::min(halfX, width - 1) + 1;
            const Weights window(sizeX * (2 * std::min(halfY, height - 1) + 1), 1);
            const auto expected = Expected(source, [&](int x, int y) {
                return WeightedSum(source, x, y, window, sizeX) * ((1 << 24) / window.size()) >> 24;
            });
            ForEachSimdTarget([&] {
                GuardedRoi<ZBW16> result(source.GetWidth(), source.GetHeight());
                ImgConvolUniform(&source, &result, halfX, halfY);
                EXPECT_EQ(PixelsOf(result), expected) << width << 'x' << height << ' ' << halfX;
            });
        }
    }
}

TEST(BoxFilter, KeepsWhiteAtTheLargestSmallWindowAndIsExactAboveIt)
{
    ZImage<ZBW16> white(140, 140);
    ZImage<ZBW16> result(140, 140);
    Fill(white, 65535);
    ImgConvolUniform(&white, &result, 127, 128);
    EXPECT_THAT(PixelsOf(result), Each(65534));
    ImgConvolUniform(&white, &result, 139);
    EXPECT_THAT(PixelsOf(result), Each(65535));
}

TEST(Gaussian, RunsThePassesOfBothDirectionsFirst)
{
    ZImage<ZBW16> source(40, 9);
    ZImage<ZBW16> result(40, 9);
    FillRandom(source, 1);
    ImgConvolGaussian(&source, &result, 3, 1);
    ImgConvolGaussian(&result, nullptr, 0, 0);
    ImgConvolGaussian(&result, nullptr, 0, 1);
    for (const auto pass : {ImgConvolGaussian3x3, ImgConvolGaussianX, ImgConvolGaussianX, ImgConvolGaussianY})
        pass(&source, nullptr);
    EXPECT_EQ(PixelsOf(result), PixelsOf(source));
}

} // namespace
