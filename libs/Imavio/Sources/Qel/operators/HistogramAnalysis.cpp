#include "operators/HistogramAnalysis.h"

#include "io/PlotVectors.h"
#include "io/UntypedVector.h"
#include "operators/Histogram.h"
#include "operators/PointOperators.h"
#include "operators/detail/LevelSums.h"

#include <cmath>

using namespace Zendrel::Imavio;

namespace {

constexpr int kTopBin = 255;

/// All the pixels below each level, and all of them.
struct Cumulated {
    std::uint64_t below[kLevelCount];
    std::uint64_t total;
};

Cumulated Cumulate(const unsigned int* bins)
{
    Cumulated result{};
    for (unsigned int level = 0; level < kLevelCount; ++level) {
        result.below[level] = result.total;
        result.total += bins[level];
    }
    return result;
}

/// Entry i of an equalisation table with the given scale: (pixels below i) × scale / all, at most 255.
std::uint8_t EqualizedLevel(const Cumulated& cumulated, unsigned int level, unsigned int scale)
{
    return static_cast<std::uint8_t>(
        std::min<std::uint64_t>(cumulated.below[level] * scale / cumulated.total, kTopBin));
}

/// The histogram layout's bins of `vector`, or null with the error `notHistogram` or 1601 raised.
unsigned int* HistogramBins(ZVector* vector, Z_ERRORS notHistogram, const char* trace)
{
    const bool isHistogram = vector->IsSameVectType(ZVector::kHistogram) != 0;
    auto* bins = static_cast<unsigned int*>(vector->GetDataPtr());
    if (!isHistogram)
        ZRaiseError(notHistogram, trace);
    else if (!bins)
        ZRaiseError(Z_ERROR_NO_VECTOR_MEMORY, trace);
    return isHistogram ? bins : nullptr;
}

/// Raises 1013, 1014 or 1007 for a range that does not lie within the bins.
bool InRange(int first, int last, const char* trace)
{
    if (first < 0)
        ZRaiseError(Z_ERROR_PARAMETER_3_OUT_OF_RANGE, trace);
    else if (last > kTopBin)
        ZRaiseError(Z_ERROR_PARAMETER_4_OUT_OF_RANGE, trace);
    else
        return true;
    return false;
}

} // namespace

void ImgSetupEqualize(ZVector* histogram, ZVector* table)
{
    constexpr char kTrace[] = "ImgSetupEqualize ( ZVector)";
    ZOk();
    const unsigned int* bins = HistogramBins(histogram, Z_ERROR_NOT_A_HISTOGRAM, kTrace);
    if (!bins)
        return;
    if (!table->IsSameVectType(ZVector::kLookupTable))
        table->SetType(ZVector::kLookupTable, 0, 0);
    auto* entries = static_cast<std::uint8_t*>(table->GetDataPtr());
    if (!entries) {
        ZRaiseError(Z_ERROR_NO_VECTOR_MEMORY, kTrace);
        return;
    }
    const Cumulated cumulated = Cumulate(bins);
    if (cumulated.total == 0) {
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, kTrace);
        return;
    }
    ZOk();
    for (unsigned int level = 0; level < kLevelCount; ++level)
        entries[level] = EqualizedLevel(cumulated, level, 256);
}

void ImgSetupEqualize(const ZBWHistogramVector* histogram, ZBW8Vector* table)
{
    constexpr char kTrace[] = "ImgSetupEqualize ( ZBWHistogramVector)";
    if (!HasAllLevels(histogram, kTrace))
        return;
    const Cumulated cumulated = Cumulate(histogram->GetDataPtr());
    if (cumulated.total == 0) {
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, kTrace);
        return;
    }
    table->SetMaxElements(kLevelCount, 0);
    if (ZTraceError(kTrace) != Z_OK)
        return;
    table->Empty();
    for (unsigned int level = 0; level < kLevelCount; ++level)
        table->AddElement(EqualizedLevel(cumulated, level, 255));
    ZTraceError(kTrace);
}

void ImgEqualize(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination)
{
    constexpr char kTrace[] = "ImgEqualize";
    ZBWHistogramVector histogram;
    ZBW8Vector table;
    ImgHistogram(source, &histogram);
    if (ZGetError() == Z_OK)
        ImgSetupEqualize(&histogram, &table);
    if (ZGetError() == Z_OK)
        ImgLut(source, destination, &table);
    ZTraceError(kTrace);
}

void AnalyseHistogramMostFrequentPixel(const unsigned int* bins, int first, int last, int* value, int* count)
{
    int best = 0;
    unsigned int bestCount = 0;
    for (int level = first; level <= last; ++level) {
        if (bins[level] > bestCount) {
            best = level;
            bestCount = bins[level];
        }
    }
    *value = best;
    *count = static_cast<int>(bestCount);
    ZOk();
}

void AnalyseHistogramLeastFrequentPixel(const unsigned int* bins, int first, int last, int* value, int* count)
{
    int best = 0;
    unsigned int bestCount = 0xFFFFFFFF;
    for (int level = first; level <= last; ++level) {
        if (bins[level] != 0 && bins[level] < bestCount) {
            best = level;
            bestCount = bins[level];
        }
    }
    *value = best;
    *count = static_cast<int>(bestCount);
    ZOk();
}

void AnalyseHistogramSmallestPixelValue(const unsigned int* bins, int first, int last, int* value)
{
    int level = first;
    while (level <= last && bins[level] == 0)
        ++level;
    *value = level;
    ZOk();
}

void AnalyseHistogramGreatestPixelValue(const unsigned int* bins, int first, int last, int* value)
{
    int level = last;
    while (level >= first && bins[level] == 0)
        --level;
    *value = level;
    ZOk();
}

void AnalyseHistogramPixelCount(const unsigned int* bins, int first, int last, int& count)
{
    std::uint64_t sum = 0;
    for (int level = first; level <= last; ++level)
        sum += bins[level];
    count = static_cast<int>(sum);
}

void AnalyseHistogramAveragePixelValue(const unsigned int* bins, int first, int last, float& average)
{
    std::uint64_t count = 0;
    std::uint64_t sum = 0;
    for (int level = first; level <= last; ++level) {
        count += bins[level];
        sum += std::uint64_t{bins[level]} * static_cast<std::uint64_t>(level);
    }
    average = count == 0 ? 0.0f : static_cast<float>(static_cast<double>(sum) / static_cast<double>(count));
    ZOk();
}

void AnalyseHistogramStDevPixelValue(const unsigned int* bins, int first, int last, float& deviation)
{
    long double n = 0, sum = 0, squares = 0;
    for (int level = first; level <= last; ++level) {
        const long double h = bins[level];
        n += h;
        sum += h * level;
        squares += h * level * level;
    }
    deviation = n == 0 ? 0.0f : static_cast<float>(std::sqrt((squares - sum * sum / n) / n));
    ZOk();
}

namespace {

/// Feature `feature` as an integer, or false for one that is not an integer.
bool IntegerFeature(const unsigned int* bins, int first, int last, int feature, int& result)
{
    int value = 0;
    int count = 0;
    switch (feature) {
    case IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_VALUE:
    case IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_COUNT:
        AnalyseHistogramMostFrequentPixel(bins, first, last, &value, &count);
        result = feature == IMG_HISTOGRAM_FEATURE_MOST_FREQUENT_PIXEL_VALUE ? value : count;
        return true;
    case IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_VALUE:
    case IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_COUNT:
        AnalyseHistogramLeastFrequentPixel(bins, first, last, &value, &count);
        result = feature == IMG_HISTOGRAM_FEATURE_LEAST_FREQUENT_PIXEL_VALUE ? value : count;
        return true;
    case IMG_HISTOGRAM_FEATURE_SMALLEST_PIXEL_VALUE:
        AnalyseHistogramSmallestPixelValue(bins, first, last, &result);
        return true;
    case IMG_HISTOGRAM_FEATURE_GREATEST_PIXEL_VALUE:
        AnalyseHistogramGreatestPixelValue(bins, first, last, &result);
        return true;
    case IMG_HISTOGRAM_FEATURE_PIXEL_COUNT:
        AnalyseHistogramPixelCount(bins, first, last, result);
        return true;
    default: return false;
    }
}

bool RealFeature(const unsigned int* bins, int first, int last, int feature, float& result)
{
    if (feature == IMG_HISTOGRAM_FEATURE_AVERAGE_PIXEL_VALUE)
        AnalyseHistogramAveragePixelValue(bins, first, last, result);
    else if (feature == IMG_HISTOGRAM_FEATURE_STANDARD_DEVIATION)
        AnalyseHistogramStDevPixelValue(bins, first, last, result);
    else
        return false;
    return true;
}

template <class Result, class Compute>
short AnalyseVector(ZVector* histogram, int first, int last, int feature, Result& result, Compute compute)
{
    constexpr char kTrace[] = "ImgAnalyseHistogram";
    ZOk();
    const unsigned int* bins = HistogramBins(histogram, Z_ERROR_INVALID_VECTOR_DESCRIPTOR, kTrace);
    if (!bins || !InRange(first, last, kTrace))
        return static_cast<short>(ZGetError());
    Result value{};
    if (!compute(bins, first, last, feature, value))
        return static_cast<short>(ZRaiseError(Z_ERROR_PARAMETERS_OUT_OF_RANGE, kTrace));
    ZOk();
    result = value;
    return Z_OK;
}

} // namespace

short ImgAnalyseHistogram(ZVector* histogram, int first, int last, int feature, int& result)
{
    return AnalyseVector(histogram, first, last, feature, result, IntegerFeature);
}

short ImgAnalyseHistogram(ZVector* histogram, int first, int last, int feature, float& result)
{
    return AnalyseVector(histogram, first, last, feature, result, RealFeature);
}

float ImgAnalyseHistogram(const ZBWHistogramVector* histogram, IMG_HISTOGRAM_FEATURE feature, int first,
                          int last)
{
    constexpr char kTrace[] = "ImgAnalyseHistogram";
    if (!HasAllLevels(histogram, kTrace) || !InRange(first, last, kTrace))
        return 0;
    if (first > last) {
        ZRaiseError(Z_ERROR_PARAMETERS_OUT_OF_RANGE, kTrace);
        return 0;
    }
    const unsigned int* bins = histogram->GetDataPtr();
    int integer = 0;
    float real = 0;
    if (IntegerFeature(bins, first, last, feature, integer))
        return static_cast<float>(integer);
    if (RealFeature(bins, first, last, feature, real))
        return real;
    ZRaiseError(Z_ERROR_PARAMETERS_OUT_OF_RANGE, kTrace);
    return 0;
}

namespace {

/// The raw moments of a range, up to the fourth.
struct Moments {
    long double m[5];
};

/// False, with the error raised, for a histogram of another length, a range past the bins or no pixel.
bool RawMoments(const ZBWHistogramVector* histogram, unsigned int first, unsigned int last, const char* trace,
                Moments& moments)
{
    if (histogram->GetNumElements() != kLevelCount) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, trace);
        return false;
    }
    if (last > static_cast<unsigned int>(kTopBin)) {
        ZRaiseError(Z_ERROR_PARAMETER_4_OUT_OF_RANGE, trace);
        return false;
    }
    const unsigned int* bins = histogram->GetDataPtr();
    long double sums[5] = {};
    for (unsigned int level = first; level <= last; ++level) {
        long double power = bins[level];
        for (long double& sum : sums) {
            sum += power;
            power *= level;
        }
    }
    if (sums[0] == 0) {
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, trace);
        return false;
    }
    for (int k = 0; k < 5; ++k)
        moments.m[k] = sums[k] / sums[0];
    return true;
}

struct Centred {
    long double mean, c2, c3, c4;
};

Centred CentredOf(const Moments& raw)
{
    const long double m1 = raw.m[1], m2 = raw.m[2], m3 = raw.m[3], m4 = raw.m[4];
    return {m1, m2 - m1 * m1, m3 - 3 * m1 * m2 + 2 * m1 * m1 * m1,
            m4 - 4 * m1 * m3 + 6 * m1 * m1 * m2 - 3 * m1 * m1 * m1 * m1};
}

template <class Store>
void WithMoments(const ZBWHistogramVector* histogram, unsigned int first, unsigned int last,
                 const char* trace, Store store)
{
    Moments raw{};
    if (RawMoments(histogram, first, last, trace, raw))
        store(raw, CentredOf(raw));
}

float F(long double value)
{
    return static_cast<float>(value);
}

} // namespace

void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, unsigned int first,
                         unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramMoments ( 1)",
                [&](const Moments& r, const Centred&) { m1 = F(r.m[1]); });
}

void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, float& m2, unsigned int first,
                         unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramMoments ( 1, 2)", [&](const Moments& r, const Centred&) {
        m1 = F(r.m[1]);
        m2 = F(r.m[2]);
    });
}

void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, float& m2, float& m3,
                         unsigned int first, unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramMoments ( 1, 2, 3)",
                [&](const Moments& r, const Centred&) {
                    m1 = F(r.m[1]);
                    m2 = F(r.m[2]);
                    m3 = F(r.m[3]);
                });
}

void ImgHistogramMoments(const ZBWHistogramVector* histogram, float& m1, float& m2, float& m3, float& m4,
                         unsigned int first, unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramMoments ( 1, 2, 3, 4)",
                [&](const Moments& r, const Centred&) {
                    m1 = F(r.m[1]);
                    m2 = F(r.m[2]);
                    m3 = F(r.m[3]);
                    m4 = F(r.m[4]);
                });
}

void ImgHistogramCenteredMoments(const ZBWHistogramVector* histogram, float& mean, float& c2,
                                 unsigned int first, unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramCenteredMoments ( 2)",
                [&](const Moments&, const Centred& c) {
                    mean = F(c.mean);
                    c2 = F(c.c2);
                });
}

void ImgHistogramCenteredMoments(const ZBWHistogramVector* histogram, float& mean, float& c2, float& c3,
                                 unsigned int first, unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramCenteredMoments ( 2, 3)",
                [&](const Moments&, const Centred& c) {
                    mean = F(c.mean);
                    c2 = F(c.c2);
                    c3 = F(c.c3);
                });
}

void ImgHistogramCenteredMoments(const ZBWHistogramVector* histogram, float& mean, float& c2, float& c3,
                                 float& c4, unsigned int first, unsigned int last)
{
    WithMoments(histogram, first, last, "ImgHistogramCenteredMoments ( 2, 3, 4)",
                [&](const Moments&, const Centred& c) {
                    mean = F(c.mean);
                    c2 = F(c.c2);
                    c3 = F(c.c3);
                    c4 = F(c.c4);
                });
}

namespace {

/// Runs a statistic that clears the error code first and answers 0 after a failure, which it traces again
/// under its own name.
template <class Compute>
float Statistic(const ZBWHistogramVector* histogram, unsigned int first, unsigned int last, const char* trace,
                const char* momentsTrace, Compute compute)
{
    ZOk();
    float result = 0;
    WithMoments(histogram, first, last, momentsTrace,
                [&](const Moments& raw, const Centred& centred) { result = compute(raw, centred); });
    return ZTraceError(trace) == Z_OK ? result : 0.0f;
}

} // namespace

float ImgHistogramMean(const ZBWHistogramVector* histogram, unsigned int first, unsigned int last)
{
    return Statistic(histogram, first, last, "ImgHistogramMean", "ImgHistogramMoments ( 1)",
                     [](const Moments& raw, const Centred&) { return F(raw.m[1]); });
}

float ImgHistogramVariance(const ZBWHistogramVector* histogram, float& mean, unsigned int first,
                           unsigned int last)
{
    return Statistic(histogram, first, last, "ImgHistogramVariance", "ImgHistogramCenteredMoments ( 2)",
                     [&](const Moments&, const Centred& c) {
                         mean = F(c.mean);
                         return F(c.c2);
                     });
}

float ImgHistogramStandardDeviation(const ZBWHistogramVector* histogram, float& mean, unsigned int first,
                                    unsigned int last)
{
    return Statistic(histogram, first, last, "ImgHistogramStandardDeviation",
                     "ImgHistogramCenteredMoments ( 2)", [&](const Moments&, const Centred& c) {
                         mean = F(c.mean);
                         return F(std::sqrt(c.c2));
                     });
}

float ImgHistogramSkewness(const ZBWHistogramVector* histogram, float& mean, float& variance,
                           unsigned int first, unsigned int last)
{
    return Statistic(histogram, first, last, "ImgHistogramSkewness", "ImgHistogramCenteredMoments ( 2, 3)",
                     [&](const Moments&, const Centred& c) {
                         mean = F(c.mean);
                         variance = F(c.c2);
                         return F(c.c3 / std::sqrt(c.c2 * c.c2 * c.c2));
                     });
}

float ImgHistogramKurtosis(const ZBWHistogramVector* histogram, float& mean, float& variance, float& skewness,
                           unsigned int first, unsigned int last)
{
    return Statistic(histogram, first, last, "ImgHistogramKurtosis", "ImgHistogramCenteredMoments ( 2, 3, 4)",
                     [&](const Moments&, const Centred& c) {
                         mean = F(c.mean);
                         variance = F(c.c2);
                         skewness = F(c.c3 / std::sqrt(c.c2 * c.c2 * c.c2));
                         return F(c.c4 / (c.c2 * c.c2) - 3);
                     });
}

float ZBWHistogramVector::Entropy(unsigned int first, unsigned int last) const
{
    constexpr char kTrace[] = "ZBWHistogramVector::Entropy";
    const unsigned int count = GetNumElements();
    if (first >= count) {
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, kTrace);
        return 0;
    }
    if (last == 0xFFFFFFFF)
        last = count - 1;
    else if (last >= count) {
        ZRaiseError(Z_ERROR_PARAMETER_2_OUT_OF_RANGE, kTrace);
        return 0;
    }
    std::uint64_t n = 0;
    float weighted = 0;
    for (unsigned int bin = first; bin <= last; ++bin) {
        const unsigned int h = (*this)[bin];
        if (h == 0)
            continue;
        n += h;
        weighted += static_cast<float>(h) * std::log(static_cast<float>(h));
    }
    if (n == 0)
        return 0;
    const float total = static_cast<float>(n);
    return -(weighted / total - std::log(total)) / std::log(2.0f);
}
