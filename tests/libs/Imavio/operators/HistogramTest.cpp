#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::Each;
using testing::ElementsAre;

ZBWHistogramVector Bins(std::initializer_list<std::pair<int, unsigned int>> filled)
{
    ZBWHistogramVector histogram;
    histogram.SetNumElements(256);
    histogram.Clear();
    for (const auto& [bin, count] : filled)
        histogram[bin] = count;
    return histogram;
}

std::vector<unsigned int> BinsOf(ZVector& vector, int count)
{
    const auto* bins = static_cast<const unsigned int*>(vector.GetDataPtr());
    return {bins, bins + count};
}

TEST(HistogramTest, BitFieldsOfDeepPixels)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW16> deep(4, 1, {16, 4095, 5000, 65535});
    ZBWHistogramVector histogram;
    ImgHistogram(&deep, &histogram, 11, 8, 1);
    ASSERT_EQ(histogram.GetNumElements(), 256u);
    EXPECT_EQ(histogram[1], 1u);
    EXPECT_EQ(histogram[255], 3u);
    ImgHistogram(&deep, &histogram, 11, 8, 0);
    EXPECT_EQ(histogram[255], 1u) << "pixels above the field are not counted";
    ImgHistogram(&deep, &histogram, 15, 2, 1);
    EXPECT_THAT(std::vector(histogram.begin(), histogram.end()), ElementsAre(3, 0, 0, 1));
    ImgHistogram(&deep, &histogram, 4, 0, 0);
    EXPECT_THAT(std::vector(histogram.begin(), histogram.end()), ElementsAre(1));
    ImgHistogram(&deep, &histogram, 4, 0, 1);
    EXPECT_THAT(std::vector(histogram.begin(), histogram.end()), ElementsAre(4));
    ImgHistogram(&deep, &histogram, 16, 8, 1);
    EXPECT_EQ(ZGetError(), 1013);
    ImgHistogram(&deep, &histogram, 11, 13, 1);
    EXPECT_EQ(ZGetError(), 1014);

    GuardedRoi<ZBW32> wide(2, 1, {0x80000000u, 7});
    ImgHistogram(&wide, &histogram, 31, 1, 0);
    EXPECT_THAT(std::vector(histogram.begin(), histogram.end()), ElementsAre(1, 1));
    ImgHistogram(&wide, &histogram, 31, 30, 0);
    EXPECT_EQ(ZGetError(), Z_ERROR_NO_MEMORY);

    ZBWHistogramVector cumulated;
    ImgCumulateHistogram(&histogram, &cumulated);
    ImgHistogram(&wide, &histogram, 2, 2, 1);
    ImgCumulateHistogram(&histogram, &cumulated);
    EXPECT_THAT(std::vector(cumulated.begin(), cumulated.end()), ElementsAre(0, 0, 0, 2));
}

TEST(HistogramTest, FeaturesOfAHistogramVector)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const ZBWHistogramVector single = Bins({{100, 40}});
    const std::pair<IMG_HISTOGRAM_FEATURE, float> features[] = {
        {IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_VALUE, 100},
        {IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_COUNT, 40},
        {IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_VALUE, 100},
        {IMG_HISTOGRAM_FEATURE_SMALLEST_PIXEL_VALUE, 100},
        {IMG_HISTOGRAM_FEATURE_GREATEST_PIXEL_VALUE, 100},
        {IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, 40},
        {IMG_HISTOGRAM_FEATURE_AVERAGE_PIXEL_VALUE, 100},
        {IMG_HISTOGRAM_FEATURE_STANDARD_DEVIATION, 0},
    };
    for (const auto& [feature, expected] : features)
        EXPECT_EQ(ImgAnalyseHistogram(&single, feature, 0, 255), expected) << feature;
    float mean = 0;
    EXPECT_EQ(ImgHistogramVariance(&single, mean), 0);
    EXPECT_EQ(single.Entropy(), 0);

    const ZBWHistogramVector pair = Bins({{10, 5}, {20, 5}, {30, 2}});
    EXPECT_EQ(ImgAnalyseHistogram(&pair, IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_VALUE, 0, 255), 10);
    EXPECT_EQ(ImgAnalyseHistogram(&pair, IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_VALUE, 0, 255), 30);
    EXPECT_EQ(ImgAnalyseHistogram(&pair, IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_COUNT, 40, 50), -1);
    EXPECT_EQ(ImgAnalyseHistogram(&pair, IMG_HISTOGRAM_FEATURE_SMALLEST_PIXEL_VALUE, 40, 50), 51);
    EXPECT_EQ(ImgAnalyseHistogram(&pair, IMG_HISTOGRAM_FEATURE_GREATEST_PIXEL_VALUE, 40, 50), 39);
    const std::pair<std::array<int, 3>, Z_ERRORS> refused[] = {
        {{0, -1, 255}, Z_ERROR_PARAMETER_3_OUT_OF_RANGE},
        {{0, 0, 256}, Z_ERROR_PARAMETER_4_OUT_OF_RANGE},
        {{0, 50, 40}, Z_ERROR_PARAMETERS_OUT_OF_RANGE},
        {{9, 0, 255}, Z_ERROR_PARAMETERS_OUT_OF_RANGE},
    };
    for (const auto& [arguments, code] : refused) {
        EXPECT_EQ(ImgAnalyseHistogram(&pair, static_cast<IMG_HISTOGRAM_FEATURE>(arguments[0]), arguments[1],
                                      arguments[2]),
                  0);
        EXPECT_EQ(ZGetError(), code);
    }
    ZBWHistogramVector shortOne;
    shortOne.SetNumElements(255);
    ImgAnalyseHistogram(&shortOne, IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, 0, 254);
    EXPECT_EQ(ZGetError(), 1613);
}

TEST(HistogramTest, MomentsAndShape)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const ZBWHistogramVector pair = Bins({{10, 7}, {20, 7}});
    float mean = 0, variance = 0, skewness = -1;
    EXPECT_FLOAT_EQ(ImgHistogramKurtosis(&pair, mean, variance, skewness), -2);
    EXPECT_EQ(std::tuple(mean, variance, skewness), std::tuple(15.0f, 25.0f, 0.0f));
    EXPECT_FLOAT_EQ(ImgHistogramStandardDeviation(&pair, mean), 5);
    EXPECT_FLOAT_EQ(ImgHistogramMean(&pair, 15, 255), 20);
    float m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    ImgHistogramMoments(&pair, m1, m2, m3, m4);
    EXPECT_THAT((std::vector{m1, m2, m3, m4}), ElementsAre(15, 250, 4500, 85000));
    EXPECT_FLOAT_EQ(pair.Entropy(), 1);
    const ZBWHistogramVector skewed = Bins({{0, 3}, {4, 1}});
    EXPECT_FLOAT_EQ(ImgHistogramSkewness(&skewed, mean, variance), 2 / std::sqrt(3.0f));
    ImgHistogramMoments(&skewed, m1, m2);
    EXPECT_THAT((std::vector{m1, m2}), ElementsAre(1, 4));
    ImgHistogramMoments(&skewed, m1, m2, m3);
    EXPECT_THAT((std::vector{m1, m2, m3}), ElementsAre(1, 4, 16));
    float c2 = 0, c3 = 0, c4 = 0;
    ImgHistogramCenteredMoments(&skewed, mean, c2, c3, c4);
    EXPECT_THAT((std::vector{mean, c2, c3, c4}), ElementsAre(1, 3, 6, 21));
    c2 = c3 = 0;
    ImgHistogramCenteredMoments(&skewed, mean, c2, c3, 4, 4);
    EXPECT_THAT((std::vector{mean, c2, c3}), ElementsAre(4, 0, 0));
    ImgHistogramCenteredMoments(&skewed, mean, c2, 0, 3);
    EXPECT_THAT((std::vector{mean, c2}), ElementsAre(0, 0));
    ImgHistogramCenteredMoments(&skewed, mean, c2, 1, 3);
    EXPECT_EQ(ZGetError(), 1051);
    EXPECT_THAT((std::vector{mean, c2}), ElementsAre(0, 0));

    m1 = 7;
    ZOk();
    ImgHistogramMoments(&pair, m1, 30, 40);
    EXPECT_EQ(ZGetError(), 1051);
    ImgHistogramMoments(&pair, m1, 0, 256);
    EXPECT_EQ(ZGetError(), 1014);
    EXPECT_EQ(m1, 7);
    EXPECT_EQ(ImgHistogramMean(&pair, 30, 20), 0);
    EXPECT_EQ(ZGetError(), 1051);

    ZBWHistogramVector flat;
    flat.SetNumElements(256);
    for (unsigned int& bin : flat)
        bin = 3;
    EXPECT_NEAR(flat.Entropy(0, 0xFFFFFFFF), 8, 1e-5);
    flat.Entropy(256);
    EXPECT_EQ(ZGetError(), 1011);
    flat.Entropy(0, 256);
    EXPECT_EQ(ZGetError(), 1012);
}

TEST(HistogramTest, CentredMomentsWriteNothingOnAFailure)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const ZBWHistogramVector bins = Bins({{2, 1}, {4, 2}, {10, 1}, {200, 5}});
    float mean = -1, c2 = -1, c3 = -1, c4 = -1;
    ImgHistogramCenteredMoments(&bins, mean, c2, 20, 100);
    EXPECT_EQ(ZGetError(), 1051);
    ImgHistogramCenteredMoments(&bins, mean, c2, c3, 100, 20);
    EXPECT_EQ(ZGetError(), 1051);
    ZBWHistogramVector shortOne;
    shortOne.SetNumElements(255);
    ImgHistogramCenteredMoments(&shortOne, mean, c2, c3, c4, 0, 254);
    EXPECT_EQ(ZGetError(), 1613);
    EXPECT_THAT((std::vector{mean, c2, c3, c4}), Each(-1));
}

TEST(HistogramTest, UntypedVectorForms)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW8> roi(20, 1);
    Generate(roi, [](int x, int) { return x < 15 ? 3 : 200; });
    ZVector histogram;
    EXPECT_EQ(ImgHistogram(&roi, &histogram), 0);
    const std::vector<unsigned int> bins = BinsOf(histogram, 256);
    EXPECT_EQ(bins[3], 15u);
    EXPECT_EQ(bins[200], 5u);
    int count = 0;
    float average = 0;
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 255, IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, count), 0);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 255, IMG_HISTOGRAM_FEATURE_AVERAGE_PIXEL_VALUE, average), 0);
    EXPECT_FLOAT_EQ(average, (15 * 3 + 5 * 200) / 20.0f);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 255, IMG_HISTOGRAM_FEATURE_AVERAGE_PIXEL_VALUE, count),
              1007);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 255, IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, average), 1007);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 255, 9, count), 1007);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 255, 9, average), 1007);
    EXPECT_FLOAT_EQ(average, (15 * 3 + 5 * 200) / 20.0f);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, -1, 255, IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, count), 1013);
    EXPECT_EQ(ImgAnalyseHistogram(&histogram, 0, 300, IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, count), 1014);
    EXPECT_EQ(count, 20);
    ZVector table;
    table.SetType(ZVector::kLookupTable, 1, 256);
    EXPECT_EQ(ImgAnalyseHistogram(&table, 0, 255, IMG_HISTOGRAM_FEATURE_PIXEL_COUNT, count), 1602);
    ImgSetupEqualize(&table, &table);
    EXPECT_EQ(ZGetError(), 1603);
}

TEST(HistogramTest, EqualisationSpreadsTheLevels)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const ZBWHistogramVector zeros = Bins({{0, 10}});
    ZBW8Vector table;
    ImgSetupEqualize(&zeros, &table);
    ASSERT_EQ(table.GetNumElements(), 256u);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 255);
    EXPECT_EQ(table[255], 255);

    ZVector histogram, lookup;
    histogram.SetType(ZVector::kHistogram, 0, 0);
    static_cast<unsigned int*>(histogram.GetDataPtr())[0] = 10;
    ImgSetupEqualize(&histogram, &lookup);
    const auto* entries = static_cast<const std::uint8_t*>(lookup.GetDataPtr());
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[1], 255) << "256 does not wrap to 0";
    static_cast<unsigned int*>(histogram.GetDataPtr())[0] = 0;
    ImgSetupEqualize(&histogram, &lookup);
    EXPECT_EQ(ZGetError(), 1051);
    const ZBWHistogramVector empty = Bins({});
    ImgSetupEqualize(&empty, &table);
    EXPECT_EQ(ZGetError(), 1051);

    GuardedRoi<ZBW8> source(4, 1, {10, 10, 20, 30}), destination(4, 1);
    ImgEqualize(&source, &destination);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(0, 0, 127, 191));
}

TEST(HistogramTest, ProjectionsSumOrAverageColumnsAndRows)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW8> gray(3, 2, {1, 2, 3, 3, 4, 6});
    ZBW8Vector averages;
    ZBW32Vector sums;
    ImgProjectOnARow(&gray, &averages);
    EXPECT_THAT(std::vector(averages.begin(), averages.end()), ElementsAre(2, 3, 4));
    ImgProjectOnARow(&gray, &sums);
    EXPECT_THAT(std::vector(sums.begin(), sums.end()), ElementsAre(4, 6, 9));
    ImgProjectOnAColumn(&gray, &averages);
    EXPECT_THAT(std::vector(averages.begin(), averages.end()), ElementsAre(2, 4));
    ImgProjectOnAColumn(&gray, &sums);
    EXPECT_THAT(std::vector(sums.begin(), sums.end()), ElementsAre(6, 13));
    ZVector vector;
    EXPECT_EQ(ImgProjectOnARow(&gray, &vector), 0);
    EXPECT_THAT(BinsOf(vector, 3), ElementsAre(4, 6, 9));
    EXPECT_EQ(ImgProjectOnAColumn(&gray, &vector), 0);
    EXPECT_THAT(BinsOf(vector, 2), ElementsAre(6, 13));

    GuardedRoi<ZBW16> deep(2, 2, {60000, 1, 60001, 2});
    ZBW16Vector deepAverages;
    ImgProjectOnARow(&deep, &deepAverages);
    EXPECT_THAT(std::vector(deepAverages.begin(), deepAverages.end()), ElementsAre(60000, 1));
    ImgProjectOnAColumn(&deep, &sums);
    EXPECT_THAT(std::vector(sums.begin(), sums.end()), ElementsAre(60001, 60003));
    GuardedRoi<ZC24> color(2, 1, {{10, 20, 30}, {11, 21, 33}});
    ZC24Vector colors;
    ImgProjectOnAColumn(&color, &colors);
    EXPECT_THAT(std::vector(colors.begin(), colors.end()), ElementsAre(ZC24(10, 20, 31)));
    ImgProjectOnARow(&color, &colors);
    EXPECT_THAT(std::vector(colors.begin(), colors.end()), ElementsAre(ZC24(10, 20, 30), ZC24(11, 21, 33)));

    ZImage<ZBW8> image(3, 3);
    ZROI<ZBW8> noRows(&image, 0, 0, 3, 0);
    ImgProjectOnARow(&noRows, &averages);
    EXPECT_EQ(ZGetError(), 1051);
    ZROI<ZBW8> unattached;
    EXPECT_EQ(ImgProjectOnARow(&unattached, &vector), 1400);
}

} // namespace
} // namespace Testing
