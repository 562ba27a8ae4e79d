#include "operators/PixelMeasurements.h"

#include "core/Exception.h"
#include "operators/Bilevel.h"
#include "operators/detail/Colors.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/PixelMeasurements.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

/// Adds the levels of a row and their squares to the sums.
void SumRow(const std::uint8_t* levels, int width, std::uint64_t& sum, std::uint64_t& sumOfSquares)
{
    int x = 0;
#if Z_SIMD_TARGET
    namespace hn = hwy::HWY_NAMESPACE;
    // Whole vectors of bytes: their sums come eight at a time from a sum of absolute differences, and
    // their squares from multiply-adds of pairs of 16-bit levels. About three times as fast as widening
    // each byte to 32 bits and multiplying there.
    const hn::ScalableTag<std::uint8_t> bytes;
    const hn::Repartition<std::uint16_t, decltype(bytes)> words;
    const hn::Repartition<std::int16_t, decltype(bytes)> signedWords;
    const hn::Repartition<std::int32_t, decltype(bytes)> squareTag;
    const hn::Repartition<std::uint64_t, decltype(bytes)> sumTag;
    const int lanes = static_cast<int>(hn::Lanes(bytes));
    // Each step adds four squares of at most 255 to a lane; all lanes together must stay below 2^31.
    constexpr std::int64_t kSquaresPerStep = 4 * 255 * 255;
    const int stepsPerFlush =
        static_cast<int>(std::numeric_limits<std::int32_t>::max() / kSquaresPerStep / hn::Lanes(squareTag));
    const auto zero = hn::Zero(bytes);
    while (x + lanes <= width) {
        auto sums = hn::Zero(sumTag);
        auto squares = hn::Zero(squareTag);
        auto moreSquares = hn::Zero(squareTag);
        for (int step = 0; step < stepsPerFlush && x + lanes <= width; ++step, x += lanes) {
            const auto values = hn::LoadU(bytes, levels + x);
            sums = hn::Add(sums, hn::SumsOf8(values));
            const auto low = hn::BitCast(signedWords, hn::ZipLower(words, values, zero));
            const auto high = hn::BitCast(signedWords, hn::ZipUpper(words, values, zero));
            squares = hn::ReorderWidenMulAccumulate(squareTag, low, low, squares, moreSquares);
            squares = hn::ReorderWidenMulAccumulate(squareTag, high, high, squares, moreSquares);
        }
        sum += hn::GetLane(hn::SumOfLanes(sumTag, sums));
        sumOfSquares +=
            static_cast<std::uint32_t>(hn::GetLane(hn::SumOfLanes(squareTag, hn::Add(squares, moreSquares))));
    }
#endif
    for (; x < width; ++x) {
        sum += levels[x];
        sumOfSquares += std::uint32_t{levels[x]} * levels[x];
    }
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
using namespace Zendrel::Imavio;

namespace {

bool HasPixelsToMeasure(const ZGenericROI* roi, const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(roi)}))
        return false;
    if (roi->GetWidth() > 0 && roi->GetHeight() > 0)
        return true;
    ZRaiseError(Z_ERROR_NO_IMAGE_MEMORY, trace);
    return false;
}

long double PixelCount(const ZGenericROI* roi)
{
    return static_cast<long double>(roi->GetWidth()) * roi->GetHeight();
}

short Code()
{
    return static_cast<short>(ZGetError());
}

template <class Keep>
short CountBetween(const char* trace, const ZROI<ZBW8>* roi, ZBW8 low, ZBW8 high, Keep keep)
{
    int below = 0, between = 0, above = 0;
    ImgPixelCount(roi, low, high, below, between, above);
    if (ZTraceError(trace) == Z_OK)
        keep(below, between, above);
    return Code();
}

} // namespace

short ImgPixelCount(const ZROI<ZBW8>* roi, ZBW8 low, ZBW8 high, int& below, int& between, int& above)
{
    if (!CheckOperands("ImgPixelCount", {HasPixels(roi)}))
        return Code();
    std::uint64_t counts[3] = {};
    ForEachPixel([&](const ZBW8& level) { ++counts[level < low ? 0 : level < high ? 1 : 2]; }, roi);
    below = static_cast<int>(counts[0]);
    between = static_cast<int>(counts[1]);
    above = static_cast<int>(counts[2]);
    return Z_OK;
}

short ImgArea(const ZROI<ZBW8>* roi, ZBW8 threshold, int& area)
{
    return CountBetween("ImgArea", roi, 0, threshold, [&](int, int, int above) { area = above; });
}

short ImgAreaDoubleThreshold(const ZROI<ZBW8>* roi, ZBW8 low, ZBW8 high, int& area)
{
    return CountBetween("ImgAreaDoubleThreshold", roi, low, high,
                        [&](int, int between, int) { area = between; });
}

short ImgPixelStat(const ZROI<ZBW8>* roi, ZBW8& minimum, ZBW8& maximum, float& average)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelStat"))
        return Code();
    std::uint8_t low = roi->GetPixel(0, 0);
    std::uint8_t high = low;
    long double rowAverages = 0;
    ForEachRow(
        [&](const ZBW8* row, int width) {
            std::uint64_t sum = 0;
            for (int x = 0; x < width; ++x) {
                low = std::min<std::uint8_t>(low, row[x]);
                high = std::max<std::uint8_t>(high, row[x]);
                sum += row[x];
            }
            rowAverages += static_cast<long double>(sum) / width;
        },
        roi);
    minimum = low;
    maximum = high;
    average = static_cast<float>(rowAverages / roi->GetHeight());
    return Z_OK;
}

short ImgPixelMax(const ZROI<ZBW8>* roi, ZBW8& maximum)
{
    if (!CheckOperands("ImgPixelMax", {HasPixels(roi)}))
        return Code();
    std::uint8_t high = 0;
    ForEachPixel([&](const ZBW8& level) { high = std::max<std::uint8_t>(high, level); }, roi);
    maximum = high;
    return Z_OK;
}

short ImgPixelMin(const ZROI<ZBW8>* roi, ZBW8& minimum)
{
    if (!CheckOperands("ImgPixelMin", {HasPixels(roi)}))
        return Code();
    std::uint8_t low = 255;
    ForEachPixel([&](const ZBW8& level) { low = std::min<std::uint8_t>(low, level); }, roi);
    minimum = low;
    return Z_OK;
}

short ImgPixelAverage(const ZROI<ZBW8>* roi, float& average)
{
    constexpr char kTrace[] = "ImgPixelAverage ( BW8)";
    if (!HasPixelsToMeasure(roi, kTrace))
        return Code();
    if (roi->GetOrgX() < 0 || roi->GetOrgY() < 0)
        return static_cast<short>(ZRaiseError(Z_ERROR_NO_IMAGE_MEMORY, kTrace));
    std::uint64_t sum = 0;
    ForEachPixel([&](const ZBW8& level) { sum += level; }, roi);
    average = static_cast<float>(sum / PixelCount(roi));
    return Z_OK;
}

void ImgPixelAverage(const ZROI<ZC24>* roi, float& average0, float& average1, float& average2)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelAverage ( C24)"))
        return;
    std::uint64_t sums[3] = {};
    ForEachPixel(
        [&](const ZC24& pixel) {
            sums[0] += pixel.m_un8C0;
            sums[1] += pixel.m_un8C1;
            sums[2] += pixel.m_un8C2;
        },
        roi);
    const long double n = PixelCount(roi);
    average0 = static_cast<float>(sums[0] / n);
    average1 = static_cast<float>(sums[1] / n);
    average2 = static_cast<float>(sums[2] / n);
}

void ImgPixelVariance(const ZROI<ZBW8>* roi, float& variance, float& average)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelVariance ( BW8)"))
        return;
    const auto sumRow = Z_SIMD_KERNEL(SumRow);
    std::uint64_t sum = 0;
    std::uint64_t sumOfSquares = 0;
    ForEachRow([&](const ZBW8* row, int width) { sumRow(Samples(row), width, sum, sumOfSquares); }, roi);
    const long double n = PixelCount(roi);
    const long double s = sum;
    average = static_cast<float>(s / n);
    variance = std::max(0.0f, static_cast<float>((sumOfSquares * n - s * s) / (n * n)));
}

void ImgPixelVariance(const ZROI<ZC24>* roi, float& variance0, float& variance1, float& variance2,
                      float& covariance01, float& covariance12, float& covariance20, float& average0,
                      float& average1, float& average2)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelVariance ( C24)"))
        return;
    std::uint64_t sums[3] = {};
    std::uint64_t squares[3] = {};
    std::uint64_t differences[3] = {};
    ForEachPixel(
        [&](const ZC24& pixel) {
            const int c[3] = {pixel.m_un8C0, pixel.m_un8C1, pixel.m_un8C2};
            for (int k = 0; k < 3; ++k) {
                const int difference = c[k] - c[(k + 1) % 3];
                sums[k] += c[k];
                squares[k] += c[k] * c[k];
                differences[k] += difference * difference;
            }
        },
        roi);
    const long double n = PixelCount(roi);
    long double means[3];
    float variances[3];
    float covariances[3];
    for (int k = 0; k < 3; ++k) {
        means[k] = sums[k] / n;
        variances[k] = std::max(0.0f, static_cast<float>(squares[k] / n - means[k] * means[k]));
    }
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        covariances[k] = static_cast<float>(0.5L * ((squares[k] + squares[next] - differences[k]) / n) -
                                            means[k] * means[next]);
    }
    variance0 = variances[0];
    variance1 = variances[1];
    variance2 = variances[2];
    covariance01 = covariances[0];
    covariance12 = covariances[1];
    covariance20 = covariances[2];
    average0 = static_cast<float>(means[0]);
    average1 = static_cast<float>(means[1]);
    average2 = static_cast<float>(means[2]);
}

short ImgPixelStdDev(const ZROI<ZBW8>* roi, float& standardDeviation, float& average)
{
    constexpr char kTrace[] = "ImgPixelStdDev";
    ZOk();
    float variance = 0;
    float mean = 0;
    ImgPixelVariance(roi, variance, mean);
    if (ZTraceError(kTrace) == Z_OK) {
        standardDeviation = std::sqrt(variance);
        average = mean;
    }
    return Code();
}

void ImgPixelStdDev(const ZROI<ZC24>* roi, float& deviation0, float& deviation1, float& deviation2,
                    float& correlation01, float& correlation12, float& correlation20, float& average0,
                    float& average1, float& average2)
{
    float v[3], c[3], m[3];
    ImgPixelVariance(roi, v[0], v[1], v[2], c[0], c[1], c[2], m[0], m[1], m[2]);
    if (ZTraceError("ImgPixelStdDev") != Z_OK)
        return;
    float s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = std::sqrt(v[k]);
    const auto correlation = [&](int k) {
        const float product = s[k] * s[(k + 1) % 3];
        return product > 0 ? c[k] / product : 0.0f;
    };
    deviation0 = s[0];
    deviation1 = s[1];
    deviation2 = s[2];
    correlation01 = correlation(0);
    correlation12 = correlation(1);
    correlation20 = correlation(2);
    average0 = m[0];
    average1 = m[1];
    average2 = m[2];
}

namespace {

template <class T>
int CountDifferences(const ZROI<T>* a, const ZROI<T>* b, const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(a), HasPixels(b), SameSize(a, b)}))
        return 0;
    int count = 0;
    ForEachPixel([&](const T& pa, const T& pb) { count += !(pa == pb); }, a, b);
    return count;
}

} // namespace

int ImgPixelCompare(const ZROI<ZBW8>* a, const ZROI<ZBW8>* b)
{
    return CountDifferences(a, b, "ImgPixelCompare ( BW8)");
}

int ImgPixelCompare(const ZROI<ZC24>* a, const ZROI<ZC24>* b)
{
    return CountDifferences(a, b, "ImgPixelCompare ( C24)");
}

int ImgPixelCompare(const ZROI<ZBW1>* a, const ZROI<ZBW1>* b)
{
    constexpr char kTrace[] = "ImgPixelCompare (BW1)";
    if (!a || !b) {
        ZRaiseError(Z_ERROR_NO_IMAGE_MEMORY, kTrace);
        return -1;
    }
    try {
        // A ROI inside a byte would need realigning, which bilevel images do not offer.
        if (a->GetBitIndex(0, 0) != 0 || b->GetBitIndex(0, 0) != 0)
            ImgBW1Alignment(a, nullptr);
        return ImgPixelCompareAligned(a, b);
    } catch (const Exception& failure) {
        ZRaiseError(failure.GetCode(), kTrace);
        return -1;
    }
}

int ImgPixelCompareAligned(const ZROI<ZBW1>* a, const ZROI<ZBW1>* b)
{
    if (RunChecks({HasPixels(a), HasPixels(b), SameSize(a, b)}) != Z_OK)
        throw Exception(ZGetError());
    const Rows<const std::uint8_t> rowsA(a), rowsB(b);
    const int bytes = (rowsA.width + 7) / 8;
    const int lastBits = rowsA.width % 8 == 0 ? 8 : rowsA.width % 8;
    const auto lastMask = static_cast<std::uint8_t>(0xFF << (8 - lastBits));
    int count = 0;
    for (int y = 0; y < rowsA.height && bytes > 0; ++y) {
        const std::uint8_t* rowA = rowsA[y];
        const std::uint8_t* rowB = rowsB[y];
        for (int i = 0; i + 1 < bytes; ++i)
            count += std::popcount(static_cast<std::uint8_t>(rowA[i] ^ rowB[i]));
        count += std::popcount(static_cast<std::uint8_t>((rowA[bytes - 1] ^ rowB[bytes - 1]) & lastMask));
    }
    return count;
}
#endif
