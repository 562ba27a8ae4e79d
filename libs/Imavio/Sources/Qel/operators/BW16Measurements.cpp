#include "operators/BW16Measurements.h"

#include "operators/HistogramAnalysis.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Scratch.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace Zendrel::Imavio;

namespace {

using Wide = unsigned __int128;

bool HasMemory(const ZGenericROI* roi, const char* trace)
{
    return CheckOperands(trace, {HasPixels(roi)});
}

bool HasPixelsToMeasure(const ZGenericROI* roi, const char* trace)
{
    if (!HasMemory(roi, trace))
        return false;
    if (roi->GetWidth() > 0 && roi->GetHeight() > 0)
        return true;
    ZRaiseError(Z_ERROR_NO_IMAGE_MEMORY, trace);
    return false;
}

/// Calls `visit(row, width, y)` for each row.
template <class Visit>
void ForEachRowAt(const ZROI<ZBW16>* roi, Visit visit)
{
    const Rows rows(roi);
    for (int y = 0; y < rows.height && !rows.IsEmpty(); ++y)
        visit(rows[y], rows.width, y);
}

} // namespace

void ImgPixelCount(const ZROI<ZBW16>* roi, ZBW16 low, ZBW16 high, int& below, int& between, int& above)
{
    if (!HasMemory(roi, "ImgPixelCount (BW16)"))
        return;
    std::uint32_t counts[3] = {};
    ForEachPixel([&](const ZBW16& p) { ++counts[p < low ? 0 : p >= high ? 2 : 1]; }, roi);
    below = static_cast<int>(counts[0]);
    between = static_cast<int>(counts[1]);
    above = static_cast<int>(counts[2]);
}

void ImgAreaDoubleThreshold(const ZROI<ZBW16>* roi, ZBW16 low, ZBW16 high, int& area)
{
    int below = 0, between = 0, above = 0;
    ImgPixelCount(roi, low, high, below, between, above);
    if (ZTraceError("ImgAreaDoubleThreshold (BW16)") == Z_OK)
        area = between;
}

void ImgArea(const ZROI<ZBW16>* roi, ZBW16 threshold, int& area)
{
    int below = 0, between = 0, above = 0;
    ImgPixelCount(roi, 0, threshold, below, between, above);
    if (ZTraceError("ImgArea (BW16)") == Z_OK)
        area = above;
}

namespace {

/// The sums of one order of the binary or the weighted moments.
struct MomentSums {
    float m0 = 0, mx = 0, my = 0, mxx = 0, mxy = 0, myy = 0;
};

/// Sums by rows in integers; mxy is found from Σ(x - y)², as Σxy = (Σx² + Σy² - Σ(x - y)²) / 2.
template <class Weight>
MomentSums RowMoments(const ZROI<ZBW16>* roi, bool secondOrder, Weight weightOf)
{
    MomentSums sums;
    ForEachRowAt(roi, [&](const ZBW16* row, int width, int y) {
        Wide s0 = 0, sx = 0, sy = 0, sxx = 0, sdd = 0, syy = 0;
        for (int x = 0; x < width; ++x) {
            const Wide w = weightOf(row[x]);
            if (w == 0)
                continue;
            const Wide dx = x;
            const Wide dd = static_cast<Wide>((std::int64_t{x} - y) * (std::int64_t{x} - y));
            s0 += w;
            sx += w * dx;
            sy += w * static_cast<Wide>(y);
            if (secondOrder) {
                sxx += w * dx * dx;
                sdd += w * dd;
                syy += w * static_cast<Wide>(y) * static_cast<Wide>(y);
            }
        }
        sums.m0 += static_cast<float>(s0);
        sums.mx += static_cast<float>(sx);
        sums.my += static_cast<float>(sy);
        sums.mxx += static_cast<float>(sxx);
        sums.mxy += static_cast<float>(sdd);
        sums.myy += static_cast<float>(syy);
    });
    sums.mxy = (sums.myy + sums.mxx - sums.mxy) * 0.5f;
    return sums;
}

auto AtOrAbove(unsigned int threshold)
{
    return [threshold](ZBW16 p) { return p >= threshold ? Wide{1} : Wide{0}; };
}

Wide ByValue(ZBW16 p)
{
    return p.Value;
}

/// Adds P × x^i × y^j for every pixel to the results of the third and fourth orders.
void HigherMoments(const ZROI<ZBW16>* roi, int order, float* results)
{
    ForEachRowAt(roi, [&](const ZBW16* row, int width, int y) {
        for (int x = 0; x < width; ++x) {
            const double p = row[x];
            if (p == 0)
                continue;
            float* result = results;
            for (int power = 2; power <= order; ++power) {
                for (int j = 0; j <= power; ++j)
                    *result++ +=
                        static_cast<float>(p * std::pow(double(x), power - j) * std::pow(double(y), j));
            }
        }
    });
}

/// The weighted moments of the orders 0 and 1, and into `outputs` those of the orders 2 to 3 or 4, as
/// many as it holds, in the order of HigherMoments.
void WeightedHigherMoments(const ZROI<ZBW16>* roi, const char* trace, float& m0, float& mx, float& my,
                           std::initializer_list<float*> outputs)
{
    if (!HasMemory(roi, trace))
        return;
    const MomentSums sums = RowMoments(roi, false, ByValue);
    constexpr size_t kThirdOrderCount = 7;
    float higher[12] = {};
    HigherMoments(roi, outputs.size() == kThirdOrderCount ? 3 : 4, higher);
    m0 = sums.m0;
    mx = sums.mx;
    my = sums.my;
    const float* value = higher;
    for (float* output : outputs)
        *output = *value++;
}

} // namespace

void ImgBinaryMoments(const ZROI<ZBW16>* roi, unsigned int threshold, float& m0, float& mx, float& my)
{
    if (!HasMemory(roi, "ImgBinaryMoments (first order)(BW16)"))
        return;
    const MomentSums sums = RowMoments(roi, false, AtOrAbove(threshold));
    m0 = sums.m0;
    mx = sums.mx;
    my = sums.my;
}

void ImgBinaryMoments(const ZROI<ZBW16>* roi, unsigned int threshold, float& m0, float& mx, float& my,
                      float& mxx, float& mxy, float& myy)
{
    if (!HasMemory(roi, "ImgBinaryMoments (second order)(BW16)"))
        return;
    const MomentSums sums = RowMoments(roi, true, AtOrAbove(threshold));
    m0 = sums.m0;
    mx = sums.mx;
    my = sums.my;
    mxx = sums.mxx;
    mxy = sums.mxy;
    myy = sums.myy;
}

void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my)
{
    if (!HasMemory(roi, "ImgWeightedMoments (first order)(BW16)"))
        return;
    const MomentSums sums = RowMoments(roi, false, ByValue);
    m0 = sums.m0;
    mx = sums.mx;
    my = sums.my;
}

void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                        float& myy)
{
    if (!HasMemory(roi, "ImgWeightedMoments (second order)(BW16)"))
        return;
    const MomentSums sums = RowMoments(roi, true, ByValue);
    m0 = sums.m0;
    mx = sums.mx;
    my = sums.my;
    mxx = sums.mxx;
    mxy = sums.mxy;
    myy = sums.myy;
}

void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                        float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy)
{
    WeightedHigherMoments(roi, "ImgWeightedMoments (third order)(BW16)", m0, mx, my,
                          {&mxx, &mxy, &myy, &mxxx, &mxxy, &mxyy, &myyy});
}

void ImgWeightedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                        float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy, float& mxxxx,
                        float& mxxxy, float& mxxyy, float& mxyyy, float& myyyy)
{
    WeightedHigherMoments(
        roi, "ImgWeightedMoments (fourth order)(BW16)", m0, mx, my,
        {&mxx, &mxy, &myy, &mxxx, &mxxy, &mxyy, &myyy, &mxxxx, &mxxxy, &mxxyy, &mxyyy, &myyyy});
}

void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my)
{
    ImgWeightedMoments(roi, m0, mx, my);
}

void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                       float& myy)
{
    ImgWeightedMoments(roi, m0, mx, my, mxx, mxy, myy);
}

void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                       float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy)
{
    ImgWeightedMoments(roi, m0, mx, my, mxx, mxy, myy, mxxx, mxxy, mxyy, myyy);
}

void ImgWeighedMoments(const ZROI<ZBW16>* roi, float& m0, float& mx, float& my, float& mxx, float& mxy,
                       float& myy, float& mxxx, float& mxxy, float& mxyy, float& myyy, float& mxxxx,
                       float& mxxxy, float& mxxyy, float& mxyyy, float& myyyy)
{
    ImgWeightedMoments(roi, m0, mx, my, mxx, mxy, myy, mxxx, mxxy, mxyy, myyy, mxxxx, mxxxy, mxxyy, mxyyy,
                       myyyy);
}

void ImgGravityCenter(const ZROI<ZBW16>* roi, unsigned int threshold, float& x, float& y)
{
    constexpr char kTrace[] = "ImgGravityCenter (BW16)";
    if (!HasMemory(roi, kTrace))
        return;
    const int width = roi->GetWidth();
    const int height = roi->GetHeight();
    auto columns = AllocateScratch<unsigned int>(std::max(width, 1));
    auto rows = columns ? AllocateScratch<unsigned int>(std::max(height, 1)) : nullptr;
    if (!rows) {
        ZRaiseError(Z_ERROR_NO_TEMPORARY_MEMORY, kTrace);
        return;
    }
    ForEachRun(roi, [&](const ZBW16* pixels, int length, int x0, int y0) {
        for (int k = 0; k < length; ++k) {
            if (pixels[k] >= threshold) {
                ++columns[x0 + k];
                ++rows[y0];
            }
        }
    });
    float meanX = 0;
    float meanY = 0;
    AnalyseHistogramAveragePixelValue(columns.get(), 0, width - 1, meanX);
    AnalyseHistogramAveragePixelValue(rows.get(), 0, height - 1, meanY);
    ZOk();
    x = meanX;
    y = meanY;
}

void ImgPixelAverage(const ZROI<ZBW16>* roi, float& average)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelAverage ( BW16)"))
        return;
    std::uint64_t sum = 0;
    ForEachPixel([&](const ZBW16& p) { sum += p; }, roi);
    average = static_cast<float>(static_cast<double>(sum) / (double(roi->GetWidth()) * roi->GetHeight()));
}

int ImgPixelCompare(const ZROI<ZBW16>* a, const ZROI<ZBW16>* b)
{
    if (!CheckOperands("ImgPixelCompare ( BW16)", {HasPixels(a), HasPixels(b), SameSize(a, b)}))
        return 0;
    int count = 0;
    ForEachPixel([&](const ZBW16& pa, const ZBW16& pb) { count += pa != pb; }, a, b);
    return count;
}

void ImgPixelMax(const ZROI<ZBW16>* roi, ZBW16& maximum)
{
    if (!HasMemory(roi, "ImgPixelMax (BW16)"))
        return;
    std::uint16_t high = 0;
    ForEachPixel([&](const ZBW16& p) { high = std::max<std::uint16_t>(high, p); }, roi);
    maximum = high;
}

void ImgPixelMin(const ZROI<ZBW16>* roi, ZBW16& minimum)
{
    if (!HasMemory(roi, "ImgPixelMin (BW16)"))
        return;
    std::uint16_t low = 0xFFFF;
    ForEachPixel([&](const ZBW16& p) { low = std::min<std::uint16_t>(low, p); }, roi);
    minimum = low;
}

void ImgPixelStat(const ZROI<ZBW16>* roi, ZBW16& minimum, ZBW16& maximum, float& average)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelStat (BW16)"))
        return;
    std::uint16_t low = roi->GetPixel(0, 0);
    std::uint16_t high = low;
    double rowMeans = 0;
    ForEachRowAt(roi, [&](const ZBW16* row, int width, int) {
        std::uint64_t sum = 0;
        for (int x = 0; x < width; ++x) {
            low = std::min<std::uint16_t>(low, row[x]);
            high = std::max<std::uint16_t>(high, row[x]);
            sum += row[x];
        }
        rowMeans += static_cast<double>(sum) / width;
    });
    minimum = low;
    maximum = high;
    average = static_cast<float>(rowMeans / roi->GetHeight());
}

void ImgPixelVariance(const ZROI<ZBW16>* roi, float& variance, float& mean)
{
    if (!HasPixelsToMeasure(roi, "ImgPixelVariance ( BW16)"))
        return;
    std::uint64_t sum = 0;
    double sumOfSquares = 0;
    ForEachRowAt(roi, [&](const ZBW16* row, int width, int) {
        std::uint64_t squares = 0;
        for (int x = 0; x < width; ++x) {
            sum += row[x];
            squares += std::uint64_t{row[x]} * row[x];
        }
        sumOfSquares += static_cast<double>(squares);
    });
    const long double n = static_cast<long double>(roi->GetWidth()) * roi->GetHeight();
    const long double s = sum;
    mean = static_cast<float>(s / n);
    variance = std::max(0.0f, static_cast<float>((sumOfSquares * n - s * s) / (n * n)));
}

void ImgPixelStdDev(const ZROI<ZBW16>* roi, float& deviation, float& mean)
{
    float variance = 0;
    float average = 0;
    ImgPixelVariance(roi, variance, average);
    if (ZTraceError("ImgPixelStdDev") != Z_OK)
        return;
    deviation = std::sqrt(variance);
    mean = average;
}

namespace {

struct ColumnSums {
    std::uint64_t sum;
    std::uint64_t squares;
};

void AddRow(ColumnSums* columns, const ZBW16* row, int width, int sign)
{
    for (int x = 0; x < width; ++x) {
        const std::uint64_t p = row[x];
        columns[x].sum += sign * p;
        columns[x].squares += sign * p * p;
    }
}

} // namespace

void ImgLocalDeviation(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfWidth,
                       unsigned int halfHeight)
{
    constexpr char kTrace[] = "ImgLocalDeviation (BW16)";
    if (!CheckOperands(kTrace, {SameSize(source, destination), HasPixels(source), HasPixels(destination)}))
        return;
    // The window reads rows that a pass in place would already have written.
    if (source->GetImagePtr(0, 0) == destination->GetImagePtr(0, 0)) {
        ZRaiseError(Z_ERROR_IMAGES_OVERLAP, kTrace);
        return;
    }
    const Rows from(source);
    const Rows to(destination);
    if (from.IsEmpty())
        return;
    const std::size_t entries = 2 * std::size_t{halfWidth} + from.width;
    const auto window = AllocateScratch<ColumnSums>(entries);
    if (!window) {
        ZRaiseError(Z_ERROR_NO_MEMORY, kTrace);
        return;
    }
    const auto clampRow = [&](std::int64_t y) {
        return static_cast<int>(std::clamp<std::int64_t>(y, 0, from.height - 1));
    };
    ColumnSums* middle = window.get() + halfWidth;
    for (std::int64_t y = -std::int64_t{halfHeight}; y <= halfHeight; ++y)
        AddRow(middle, from[clampRow(y)], from.width, 1);

    const std::size_t span = 2 * std::size_t{halfWidth} + 1;
    const auto n = static_cast<__int128>(span) * (2 * std::int64_t{halfHeight} + 1);
    const auto nAsFloat = static_cast<float>(n);
    for (int y = 0; y < to.height; ++y) {
        std::fill_n(window.get(), halfWidth, middle[0]);
        std::fill_n(middle + from.width, halfWidth, middle[from.width - 1]);
        unsigned __int128 s = 0, q = 0;
        for (std::size_t i = 0; i < span; ++i) {
            s += window[i].sum;
            q += window[i].squares;
        }
        ZBW16* out = to[y];
        for (int x = 0; x < to.width; ++x) {
            const auto difference =
                static_cast<__int128>(n * static_cast<__int128>(q) - static_cast<__int128>(s * s));
            const double deviation = std::sqrt(static_cast<double>(difference)) / nAsFloat;
            out[x] = static_cast<std::uint16_t>(std::min(deviation, 65535.0));
            if (x + 1 < to.width) {
                s += window[x + span].sum;
                s -= window[x].sum;
                q += window[x + span].squares;
                q -= window[x].squares;
            }
        }
        AddRow(middle, from[clampRow(y - std::int64_t{halfHeight})], from.width, -1);
        AddRow(middle, from[clampRow(y + std::int64_t{halfHeight} + 1)], from.width, 1);
    }
}
