#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::FloatEq;

/// A ROI whose mask is one run without pixels.
class EmptyMaskRoi : public ZROI<ZBW8> {
public:
    explicit EmptyMaskRoi(ZImage<ZBW8>* image)
        : ZROI<ZBW8>(image, 0, 0, image->GetWidth(), image->GetHeight())
    {
        SetMaskOffsets(1);
        m_MaskRuns.AddElement({nullptr, nullptr, 0, 0});
    }
};

TEST(PixelMeasurementsTest, CountsStatisticsAndComparisonsOfGrayAndColour)
{
    GuardedRoi<ZBW8> gray(2, 2, {9, 10, 19, 20});
    int below = -1, between = -1, above = -1, area = -1;
    EXPECT_EQ(ImgPixelCount(&gray, 10, 20, below, between, above), 0);
    EXPECT_EQ(std::tuple(below, between, above), std::tuple(1, 2, 1));
    ImgArea(&gray, ZBW8(0), area);
    EXPECT_EQ(area, 4);
    ImgAreaDoubleThreshold(&gray, 10, 20, area);
    EXPECT_EQ(area, 2);

    ZBW8 low = 0, high = 0;
    float average = 0, variance = -1, deviation = -1;
    EXPECT_EQ(ImgPixelStat(&gray, low, high, average), 0);
    EXPECT_EQ(std::tuple(low.Value, high.Value, average), std::tuple(9, 20, 14.5f));
    ImgPixelMax(&gray, high);
    ImgPixelMin(&gray, low);
    EXPECT_EQ(std::tuple(low.Value, high.Value), std::tuple(9, 20));
    EXPECT_EQ(ImgPixelAverage(&gray, average), 0);
    EXPECT_FLOAT_EQ(average, 14.5f);
    ImgPixelVariance(&gray, variance, average);
    EXPECT_FLOAT_EQ(variance, 25.25f);
    EXPECT_EQ(ImgPixelStdDev(&gray, deviation, average), 0);
    EXPECT_FLOAT_EQ(deviation, std::sqrt(25.25f));

    GuardedRoi<ZBW8> flat(3, 1, {7, 7, 7});
    ImgPixelVariance(&flat, variance, average);
    EXPECT_EQ(variance, 0);
    GuardedRoi<ZBW8> twin(2, 2, {9, 10, 19, 21});
    EXPECT_EQ(ImgPixelCompare(&gray, &gray), 0);
    EXPECT_EQ(ImgPixelCompare(&gray, &twin), 1);

    GuardedRoi<ZC24> color(3, 1, {{10, 10, 5}, {20, 20, 5}, {30, 30, 5}});
    float a0, a1, a2, v[9];
    ImgPixelAverage(&color, a0, a1, a2);
    EXPECT_EQ(std::tuple(a0, a1, a2), std::tuple(20.0f, 20.0f, 5.0f));
    ImgPixelStdDev(&color, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    EXPECT_NEAR(v[0], std::sqrt(200.0f / 3), 1e-4);
    EXPECT_EQ(v[2], 0);
    EXPECT_NEAR(v[3], 1, 1e-5) << "C1 follows C0";
    EXPECT_EQ(v[4], 0) << "C2 does not vary";
    EXPECT_EQ(v[8], 5);
    ImgPixelVariance(&color, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    EXPECT_NEAR(v[3], 200.0f / 3, 1e-3);
    GuardedRoi<ZC24> other(3, 1, {{10, 10, 5}, {20, 21, 5}, {30, 30, 5}});
    EXPECT_EQ(ImgPixelCompare(&color, &other), 1);
}

// Rows far wider than a vector: the vector sums must neither lose the tail nor overflow between flushes.
TEST(PixelMeasurementsTest, GrayVarianceIsExactOnWideRowsWithEveryKernel)
{
    struct Case {
        int (*level)(int x, int y);
        float variance;
        float average;
    };
    const Case cases[] = {
        {[](int x, int) { return x % 2 ? 255 : 254; }, 0.25f, 254.5f},
        {[](int x, int) { return x % 2 ? 255 : 0; }, 127.5f * 127.5f, 127.5f},
        {[](int x, int y) { return (x + y) % 3 ? 3 : 0; }, 2, 2},
    };
    ZImage<ZBW8> wide(100'002, 3);
    for (const Case& c : cases) {
        Generate(wide, c.level);
        ForEachSimdTarget([&] {
            float variance = -1, average = -1;
            ImgPixelVariance(&wide, variance, average);
            EXPECT_FLOAT_EQ(variance, c.variance);
            EXPECT_FLOAT_EQ(average, c.average);
        });
    }
}
TEST(PixelMeasurementsTest, EmptyOrBadOperandsAreRefused)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW8> image(4, 4), small(4, 3);
    ZROI<ZBW8> empty(&image, 1, 1, 0, 2);
    ZImage<ZC24> colorImage(4, 4);
    ZROI<ZC24> emptyColor(&colorImage, 0, 0, 2, 0);
    ZBW8 level = 3;
    float value = 12, others[9] = {};
    EXPECT_EQ(ImgPixelStat(&empty, level, level, value), 1400);
    EXPECT_EQ(ImgPixelAverage(&empty, value), 1400);
    ImgPixelVariance(&empty, value, value);
    EXPECT_EQ(ZGetError(), 1400);
    ImgPixelVariance(&emptyColor, others[0], others[1], others[2], others[3], others[4], others[5], others[6],
                     others[7], others[8]);
    EXPECT_EQ(ZGetError(), 1400);
    EXPECT_EQ(value, 12);
    ImgPixelMax(&empty, level);
    EXPECT_EQ(level, 0);
    ImgPixelMin(&empty, level);
    EXPECT_EQ(level, 255);
    EXPECT_EQ(ImgPixelCompare(&image, &small), 0);
    EXPECT_EQ(ZGetError(), 1403);
}

TEST(PixelMeasurementsTest, BilevelComparisonCountsBitsOfAlignedRows)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW1> a(10, 2), b(10, 2);
    auto* rowA = reinterpret_cast<std::uint8_t*>(a.GetImagePtr(0, 0));
    auto* rowB = reinterpret_cast<std::uint8_t*>(b.GetImagePtr(0, 0));
    std::fill_n(rowA, a.GetRowPitch() * 2, 0);
    std::fill_n(rowB, b.GetRowPitch() * 2, 0);
    rowB[0] = 0x81;               // two pixels
    rowB[1] = 0xFF;               // two pixels inside, six beyond the width
    rowB[b.GetRowPitch()] = 0x10; // one pixel
    EXPECT_EQ(ImgPixelCompare(&a, &b), 5);
    ZROI<ZBW1> inside(&a, 3, 0, 4, 1);
    ZROI<ZBW1> start(&b, 0, 0, 4, 1);
    EXPECT_EQ(ImgPixelCompare(&inside, &start), -1);
    EXPECT_EQ(ZGetError(), 1037);
    EXPECT_EQ(ImgPixelCompare(nullptr, &start), -1);
    EXPECT_EQ(ZGetError(), 1400);
    ZImage<ZBW1> other(9, 2);
    EXPECT_THROW(ImgPixelCompareAligned(&a, &other), Zendrel::Imavio::Exception);
}

TEST(BW16MeasurementsTest, CountsMomentsAndStatistics)
{
    GuardedRoi<ZBW16> roi(2, 2, {99, 100, 199, 200});
    int below = -1, between = -1, above = -1, area = -1;
    ImgPixelCount(&roi, 100, 200, below, between, above);
    EXPECT_EQ(std::tuple(below, between, above), std::tuple(1, 2, 1));
    ImgArea(&roi, ZBW16(0), area);
    EXPECT_EQ(area, 4);
    ImgAreaDoubleThreshold(&roi, 100, 200, area);
    EXPECT_EQ(area, 2);

    GuardedRoi<ZBW16> point(5, 4);
    Generate(point, [](int x, int y) { return x == 3 && y == 2 ? 5000 : 0; });
    float m[15] = {};
    ImgBinaryMoments(&point, 100, m[0], m[1], m[2], m[3], m[4], m[5]);
    EXPECT_THAT((std::vector<float>(m, m + 6)), ElementsAre(1, 3, 2, 9, 6, 4));
    ImgWeightedMoments(&point, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11],
                       m[12], m[13], m[14]);
    EXPECT_THAT((std::vector<float>(m, m + 15)),
                ElementsAre(5000, 15000, 10000, 45000, 30000, 20000, 135000, 90000, 60000, 40000, 405000,
                            270000, 180000, 120000, 80000));
    ImgWeighedMoments(&point, m[0], m[1], m[2], m[3], m[4], m[5]);
    EXPECT_THAT((std::vector<float>(m, m + 6)), ElementsAre(5000, 15000, 10000, 45000, 30000, 20000));
    std::fill(std::begin(m), std::end(m), 0.0f);
    ImgWeighedMoments(&point, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9]);
    EXPECT_THAT((std::vector<float>(m, m + 11)),
                ElementsAre(5000, 15000, 10000, 45000, 30000, 20000, 135000, 90000, 60000, 40000, 0));
    ImgWeighedMoments(&point, m[10], m[11], m[12]);
    ImgBinaryMoments(&point, 5001, m[13], m[14], m[0]);
    EXPECT_THAT((std::vector<float>(m, m + 15)), ElementsAre(0, 15000, 10000, 45000, 30000, 20000, 135000,
                                                             90000, 60000, 40000, 5000, 15000, 10000, 0, 0));
    ImgBinaryMoments(&point, 5000, m[13], m[14], m[0]);
    EXPECT_THAT((std::vector<float>{m[13], m[14], m[0]}), ElementsAre(1, 3, 2));

    // A wide bright row would wrap 32-bit products x² P.
    ZImage<ZBW16> wide(1000, 1);
    Generate(wide, [](int, int) { return 65535; });
    ImgWeightedMoments(&wide, m[0], m[1], m[2], m[3], m[4], m[5]);
    EXPECT_NEAR(m[3], 65535.0 * 999 * 1000 * 1999 / 6, 1e-6 * m[3]);

    float x = -1, y = -1;
    ImgGravityCenter(&point, 100, x, y);
    EXPECT_EQ(std::tuple(x, y), std::tuple(3.0f, 2.0f));
    ImgGravityCenter(&point, 6000, x, y);
    EXPECT_EQ(std::tuple(x, y), std::tuple(0.0f, 0.0f));
    point.SetRectangleMask(0, 0, 2, 2);
    ImgGravityCenter(&point, 0, x, y);
    EXPECT_EQ(std::tuple(x, y), std::tuple(0.5f, 0.5f)) << "the mask's pixels count";

    ZBW16 low = 0, high = 0;
    float average = 0, variance = -1, deviation = -1;
    ImgPixelStat(&roi, low, high, average);
    EXPECT_EQ(std::tuple(low.Value, high.Value, average), std::tuple(99, 200, 149.5f));
    ImgPixelMin(&roi, low);
    ImgPixelMax(&roi, high);
    EXPECT_EQ(std::tuple(low.Value, high.Value), std::tuple(99, 200));
    ImgPixelAverage(&roi, average);
    EXPECT_FLOAT_EQ(average, 149.5f);
    GuardedRoi<ZBW16> flat(2, 1, {1000, 1000});
    ImgPixelStdDev(&flat, deviation, average);
    EXPECT_EQ(std::tuple(deviation, average), std::tuple(0.0f, 1000.0f));
    ImgPixelVariance(&roi, variance, average);
    EXPECT_FLOAT_EQ(variance, 2500.25f);
    EXPECT_EQ(ImgPixelCompare(&roi, &roi), 0);

    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW16> image(3, 3);
    ZROI<ZBW16> empty(&image, 0, 0, 0, 3);
    ImgPixelAverage(&empty, average);
    EXPECT_EQ(ZGetError(), 1400);
    ImgPixelStat(&empty, low, high, average);
    EXPECT_EQ(ZGetError(), 1400);
}

TEST(BW16MeasurementsTest, LocalDeviationSlidesItsWindow)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ForEachSimdTarget([] {
        for (int width = 1; width <= 9; ++width) {
            GuardedRoi<ZBW16> source(width, 5), destination(width, 5);
            FillRandom(source, width);
            ImgLocalDeviation(&source, &destination, 1, 2);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < width; ++x) {
                    double s = 0, q = 0;
                    for (int dy = -2; dy <= 2; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const double p =
                                source.GetPixel(std::clamp(x + dx, 0, width - 1), std::clamp(y + dy, 0, 4));
                            s += p;
                            q += p * p;
                        }
                    }
                    const int expected = static_cast<int>(std::sqrt(15 * q - s * s) / 15.0f);
                    ASSERT_NEAR(destination.GetPixel(x, y), expected, 1) << x << ", " << y;
                }
            }
        }
    });
    GuardedRoi<ZBW16> lone(5, 5), out(5, 5);
    Generate(lone, [](int x, int y) { return x == 2 && y == 2 ? 65535 : 0; });
    ImgLocalDeviation(&lone, &out, 1, 1);
    EXPECT_EQ(out.GetPixel(2, 2), 20595);
    ImgLocalDeviation(&lone, &out, 0, 0);
    EXPECT_THAT(PixelsOf(out), testing::Each(ZBW16(0)));
    ImgLocalDeviation(&lone, &lone, 1, 1);
    EXPECT_EQ(ZGetError(), 1413);
}

TEST(BW8MeasurementsTest, CorrelogramAndRegression)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW8> a(300, 1), b(300, 1);
    Generate(a, [](int x, int) { return x % 3 == 0 ? 40 : 7; });
    ZImage<ZBW8> small;
    ZImage<ZBW16> large;
    ImgCorrelogram(&a, &a, &small);
    ImgCorrelogram(&a, &a, &large);
    EXPECT_EQ(small.GetWidth(), 256);
    EXPECT_EQ(small.GetPixel(40, 255 - 40), 100);
    EXPECT_EQ(small.GetPixel(7, 255 - 7), 200);
    EXPECT_EQ(large.GetPixel(7, 255 - 7), 200);
    int marked = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            marked += small.GetPixel(x, y) != 0;
    EXPECT_EQ(marked, 2);
    Generate(b, [](int, int) { return 1; });
    ImgCorrelogram(&b, &b, &small);
    EXPECT_EQ(small.GetPixel(1, 254), 255);
    ImgCorrelogram(&b, &b, &large);
    EXPECT_EQ(large.GetPixel(1, 254), 300);

    float slope = -1, intercept = -1, correlation = -1;
    GuardedRoi<ZBW8> x(4, 1, {10, 20, 30, 255}), y(4, 1, {25, 45, 65, 0});
    ImgLinearRegression(&x, &x, slope, intercept, correlation, 0);
    EXPECT_NEAR(slope, 1, 1e-6);
    EXPECT_NEAR(intercept, 0, 1e-4);
    EXPECT_NEAR(correlation, 1, 1e-6);
    ImgLinearRegression(&x, &y, slope, intercept, correlation, 1);
    EXPECT_NEAR(slope, 2, 1e-5);
    EXPECT_NEAR(intercept, 5, 1e-4);
    GuardedRoi<ZBW8> flat(4, 1, {8, 8, 8, 8});
    ImgLinearRegression(&flat, &y, slope, intercept, correlation, 0);
    EXPECT_EQ(ZGetError(), 1051);
    EXPECT_EQ(std::tuple(slope, intercept, correlation), std::tuple(0.0f, 33.75f, 0.0f));
    GuardedRoi<ZBW8> white(4, 1, {255, 255, 255, 255});
    ImgLinearRegression(&white, &white, slope, intercept, correlation, 1);
    EXPECT_EQ(ZGetError(), 1051);
    EXPECT_EQ(intercept, 33.75f);
}

TEST(BW8MeasurementsTest, MaskedMeasurementsVisitOnlyTheRuns)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW8> roi(4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(ImgArea(&roi), 12u);
    EXPECT_EQ(ImgArea(&roi, 0u), 11u);
    unsigned int count = 0;
    EXPECT_FLOAT_EQ(ImgAverage(&roi, &count), 5.5f);
    EXPECT_EQ(count, 12u);
    EXPECT_EQ(ImgMinimum(&roi), 0u);
    EXPECT_EQ(ImgMaximum(&roi), 11u);

    roi.SetRectangleMask(1, 1, 2, 2);
    EXPECT_EQ(ImgArea(&roi), 4u);
    EXPECT_EQ(ImgArea(&roi, 5u), 3u);
    EXPECT_FLOAT_EQ(ImgAverage(&roi, &count), 7.5f);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(ImgMinimum(&roi), 5u);
    EXPECT_EQ(ImgMaximum(&roi), 10u);
    ZBWHistogramVector histogram;
    ImgHistogram(&roi, &histogram);
    EXPECT_EQ(histogram[5] + histogram[6] + histogram[9] + histogram[10], 4u);
    float x = -1, y = -1;
    ImgGravityCenter(&roi, 6, x, y);
    EXPECT_EQ(std::tuple(x, y), std::tuple(5.0f / 3, 5.0f / 3));
    ImgCentroid(&roi, x, y);
    EXPECT_FLOAT_EQ(x, (5 * 1 + 6 * 2 + 9 * 1 + 10 * 2) / 30.0f);
    EXPECT_FLOAT_EQ(y, (5 + 6 + 2 * 9 + 2 * 10) / 30.0f);
    ZBW8Vector weights(256);
    weights.SetNumElements(255);
    ImgCentroid(&roi, x, y, &weights);
    EXPECT_EQ(ZGetError(), 1613);
    float variance = ImgVariance(&roi);
    EXPECT_FLOAT_EQ(variance, 4.25f);
    unsigned int integerMean = 0;
    float mean = 0;
    ImgVariance(&roi, &mean, &integerMean);
    EXPECT_EQ(std::tuple(mean, integerMean), std::tuple(7.5f, 7u));

    ZImage<ZBW8> image(4, 3);
    Generate(image, [](int x, int) { return x + 1; });
    EmptyMaskRoi nothing(&image);
    EXPECT_EQ(ImgArea(&nothing), 0u);
    EXPECT_EQ(ImgMinimum(&nothing), 255u);
    EXPECT_EQ(ImgMaximum(&nothing), 0u);
    EXPECT_EQ(ImgVariance(&nothing), 0);
    EXPECT_EQ(ZGetError(), 1051);
}

TEST(BW8MeasurementsTest, InertiaIsCentredAndDoesNotWrap)
{
    float mxx = -1, mxy = -1, myy = -1, x = -1, y = -1;
    unsigned int count = 0;
    GuardedRoi<ZBW8> row(3, 1, {10, 10, 10});
    ImgInertia(&row, 5, mxx, mxy, myy, &x, &y, &count);
    EXPECT_THAT((std::vector{mxx, mxy, myy, x, y}), ElementsAre(FloatEq(2.0f / 3), 0, 0, 1, 0));
    EXPECT_EQ(count, 3u);

    ZImage<ZBW8> block(64, 64);
    Generate(block, [](int, int) { return 200; });
    ImgInertia(&block, 1, mxx, mxy, myy);
    EXPECT_EQ(std::tuple(mxx, mxy, myy), std::tuple(341.25f, 0.0f, 341.25f));
    unsigned int weight = 0;
    ImgInertia(&block, mxx, mxy, myy, &x, &y, &weight, nullptr);
    EXPECT_EQ(std::tuple(mxx, mxy, myy, x, y), std::tuple(341.25f, 0.0f, 341.25f, 31.5f, 31.5f));
    EXPECT_EQ(weight, 64u * 64 * 200);

    mxx = 7;
    ImgInertia(&row, 50, mxx, mxy, myy);
    EXPECT_EQ(mxx, 7) << "no pixel above the threshold";
    EXPECT_EQ(ZGetError(), Z_OK);
}

TEST(PixelMeasurementsTest, VarianceIsTheSameInEveryFormAndWidth)
{
    ForEachSimdTarget([] {
        for (int width = 1; width <= 70; ++width) {
            SCOPED_TRACE(width);
            GuardedRoi<ZBW8> roi(width, 3);
            FillRandom(roi, width);
            double sum = 0, squares = 0;
            for (const ZBW8 level : PixelsOf(roi)) {
                sum += level;
                squares += static_cast<double>(level.Value) * level.Value;
            }
            const double n = 3.0 * width;
            float variance = -1, average = -1;
            ImgPixelVariance(&roi, variance, average);
            EXPECT_FLOAT_EQ(average, static_cast<float>(sum / n));
            EXPECT_FLOAT_EQ(variance,
                            std::max(0.0f, static_cast<float>((squares * n - sum * sum) / (n * n))));
        }
    });
}

TEST(MeasurementsTest, OperandsWithoutMemoryOrOfAnotherSizeAreTraced)
{
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    ZImage<ZBW8> gray(4, 2), otherGray(4, 3);
    ZImage<ZBW16> deep(4, 2), otherDeep(4, 3);
    ZImage<ZC24> color(4, 2);
    ZROI<ZBW8> voidGray;
    ZROI<ZBW16> voidDeep;
    ZROI<ZC24> voidColor;
    for (ZROIBase* roi : std::initializer_list<ZROIBase*>{&voidGray, &voidDeep, &voidColor})
        roi->SetSize(4, 2);
    float f = 0, g[9] = {};
    int i = 0;
    ZBW8 level = 0;
    ZBW16 deepLevel = 0;
    unsigned int u = 0;
    ZImage<ZBW8> correlogram;
    ZBWHistogramVector histogram;
    const std::pair<std::string, std::function<void()>> entries[] = {
        {"ImgPixelCount", [&] { ImgPixelCount(&voidGray, 1, 2, i, i, i); }},
        {"ImgPixelStat", [&] { ImgPixelStat(&voidGray, level, level, f); }},
        {"ImgPixelMax", [&] { ImgPixelMax(&voidGray, level); }},
        {"ImgPixelAverage ( BW8)", [&] { ImgPixelAverage(&voidGray, f); }},
        {"ImgPixelAverage ( C24)", [&] { ImgPixelAverage(&voidColor, f, f, f); }},
        {"ImgPixelVariance ( C24)",
         [&] { ImgPixelVariance(&voidColor, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]); }},
        {"ImgPixelCompare ( BW8)", [&] { ImgPixelCompare(&gray, &voidGray); }},
        {"ImgPixelCompare ( BW8)", [&] { ImgPixelCompare(&gray, &otherGray); }},
        {"ImgPixelCount (BW16)", [&] { ImgPixelCount(&voidDeep, 1, 2, i, i, i); }},
        {"ImgBinaryMoments (second order)(BW16)", [&] { ImgBinaryMoments(&voidDeep, 1, f, f, f, f, f, f); }},
        {"ImgWeightedMoments (third order)(BW16)",
         [&] { ImgWeightedMoments(&voidDeep, f, f, f, f, f, f, f, f, f, f); }},
        {"ImgGravityCenter (BW16)", [&] { ImgGravityCenter(&voidDeep, 1, f, f); }},
        {"ImgPixelMin (BW16)", [&] { ImgPixelMin(&voidDeep, deepLevel); }},
        {"ImgPixelCompare ( BW16)", [&] { ImgPixelCompare(&deep, &otherDeep); }},
        {"ImgLocalDeviation (BW16)", [&] { ImgLocalDeviation(&deep, &otherDeep, 1, 1); }},
        {"ImgLocalDeviation (BW16)", [&] { ImgLocalDeviation(&deep, &voidDeep, 1, 1); }},
        {"ImgCorrelogram ( BW8)", [&] { ImgCorrelogram(&gray, &otherGray, &correlogram); }},
        {"ImgCorrelogram ( BW8)", [&] { ImgCorrelogram(&gray, &voidGray, &correlogram); }},
        {"ImgLinearRegression", [&] { ImgLinearRegression(&gray, &voidGray, f, f, f, 0); }},
        {"ImgArea ( all pixels)", [&] { ImgArea(&voidGray); }},
        {"ImgArea ( binarized)", [&] { ImgArea(&voidGray, 3u); }},
        {"ImgAverage", [&] { ImgAverage(&voidGray, &u); }},
        {"ImgGravityCenter", [&] { ImgGravityCenter(&voidGray, 1, f, f); }},
        {"ImgInertia ( binary)", [&] { ImgInertia(&voidGray, 1, f, f, f); }},
        {"ImgCentroid", [&] { ImgCentroid(&voidGray, f, f); }},
        {"ImgMinimum", [&] { ImgMinimum(&voidGray); }},
        {"ImgHistogram", [&] { ImgHistogram(&voidGray, &histogram); }},
        {"ImgProjectOnAColumn ( BW16 Image Sum)",
         [&] {
             ZBW32Vector sums;
             ImgProjectOnAColumn(&voidDeep, &sums);
         }},
    };
    for (const auto& [trace, call] : entries) {
        const std::string printed = TracesOf(call);
        EXPECT_EQ(printed.substr(0, printed.find('\n', 10) + 1), "Function: " + trace + '\n');
        EXPECT_TRUE(ZGetError() == Z_ERROR_NO_IMAGE_MEMORY || ZGetError() == Z_ERROR_NOT_SAME_SIZE) << trace;
    }
    EXPECT_EQ(f, 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(correlogram.GetWidth(), 0);
}

} // namespace
} // namespace Testing
