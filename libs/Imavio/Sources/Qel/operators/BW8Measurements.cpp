#include "operators/BW8Measurements.h"

#include "io/PlotVectors.h"
#include "operators/ArithLogic.h"
#include "operators/Histogram.h"
#include "operators/HistogramAnalysis.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Scratch.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Zendrel::Imavio;

namespace {

bool HasMemory(const ZGenericROI* roi, const char* trace)
{
    return CheckOperands(trace, {HasPixels(roi)});
}

/// Calls `visit(level)` for each pixel of the ROI or its mask.
template <class Visit>
void ForEachVisited(const ZROI<ZBW8>* roi, Visit visit)
{
    ForEachRun(roi, [&](const ZBW8* pixels, int length, int, int) {
        for (int k = 0; k < length; ++k)
            visit(pixels[k].Value);
    });
}

template <class Counter>
void Correlogram(const ZROI<ZBW8>* first, const ZROI<ZBW8>* second, ZImage<Counter>* correlogram,
                 const char* trace)
{
    constexpr int kLevels = 256;
    if (!CheckOperands(trace, {HasPixels(first), SameSize(second, first), HasPixels(second)}))
        return;
    correlogram->SetSize(kLevels, kLevels);
    if (ZTraceError(trace) != Z_OK)
        return;
    ImgOper(ARITH_LOGIC_COPY, Counter(0), correlogram);
    if (ZTraceError(trace) != Z_OK)
        return;
    const Rows<Counter> cells(correlogram);
    constexpr auto kFull = std::numeric_limits<typename Counter::Sample>::max();
    ForEachPixel(
        [&](const ZBW8& a, const ZBW8& b) {
            Counter& cell = cells[kLevels - 1 - b][a];
            if (cell != kFull)
                cell = static_cast<typename Counter::Sample>(cell + 1);
        },
        first, second);
}

} // namespace

void ImgCorrelogram(const ZROI<ZBW8>* first, const ZROI<ZBW8>* second, ZImage<ZBW8>* correlogram)
{
    Correlogram(first, second, correlogram, "ImgCorrelogram ( BW8)");
}

void ImgCorrelogram(const ZROI<ZBW8>* first, const ZROI<ZBW8>* second, ZImage<ZBW16>* correlogram)
{
    Correlogram(first, second, correlogram, "ImgCorrelogram ( BW16)");
}

void ImgLinearRegression(const ZROI<ZBW8>* x, const ZROI<ZBW8>* y, float& slope, float& intercept,
                         float& correlation, int excludeSaturated)
{
    constexpr char kTrace[] = "ImgLinearRegression";
    if (!CheckOperands(kTrace, {HasPixels(x), SameSize(y, x), HasPixels(y)}))
        return;
    std::uint64_t n = 0, sx = 0, sy = 0;
    long double sxx = 0, sxy = 0, syy = 0;
    ForEachRow(
        [&](const ZBW8* rowX, const ZBW8* rowY, int width) {
            std::uint64_t rowXX = 0, rowXY = 0, rowYY = 0;
            for (int i = 0; i < width; ++i) {
                const std::uint64_t a = rowX[i], b = rowY[i];
                if (excludeSaturated && (a == 0 || a == 255 || b == 0 || b == 255))
                    continue;
                ++n;
                sx += a;
                sy += b;
                rowXX += a * a;
                rowXY += a * b;
                rowYY += b * b;
            }
            sxx += rowXX;
            sxy += rowXY;
            syy += rowYY;
        },
        x, y);
    if (n == 0) {
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, kTrace);
        return;
    }
    const long double count = n;
    const long double mx = sx / count, my = sy / count;
    const long double vx = sxx / count - mx * mx;
    const long double vy = syy / count - my * my;
    const long double covariance = sxy / count - mx * my;
    if (vx == 0) {
        slope = 0;
        intercept = static_cast<float>(my);
        correlation = 0;
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, kTrace);
        return;
    }
    const long double fitted = covariance / vx;
    slope = static_cast<float>(fitted);
    intercept = static_cast<float>(my - mx * fitted);
    correlation = vx * vy > 0 ? static_cast<float>(covariance / std::sqrt(vx * vy)) : 0.0f;
}

unsigned int ImgArea(const ZROI<ZBW8>* roi)
{
    if (!HasMemory(roi, "ImgArea ( all pixels)"))
        return 0;
    std::uint64_t area = 0;
    ForEachRun(roi, [&](const ZBW8*, int length, int, int) { area += length; });
    return static_cast<unsigned int>(area);
}

unsigned int ImgArea(const ZROI<ZBW8>* roi, unsigned int threshold)
{
    if (!HasMemory(roi, "ImgArea ( binarized)"))
        return 0;
    unsigned int area = 0;
    ForEachVisited(roi, [&](unsigned int level) { area += level > threshold; });
    return area;
}

float ImgAverage(const ZROI<ZBW8>* roi, unsigned int* count)
{
    if (!HasMemory(roi, "ImgAverage"))
        return 0;
    std::uint64_t sum = 0;
    std::uint64_t pixels = 0;
    ForEachVisited(roi, [&](unsigned int level) {
        sum += level;
        ++pixels;
    });
    if (count)
        *count = static_cast<unsigned int>(pixels);
    return static_cast<float>(static_cast<double>(sum) / static_cast<double>(pixels));
}

namespace {

/// The weighted mean column and row over counters of each column and each row.
template <class WeightOf>
void MeanPosition(const ZROI<ZBW8>* roi, const char* trace, WeightOf weightOf, float& x, float& y)
{
    const int width = roi->GetWidth();
    const int height = roi->GetHeight();
    const auto columns = AllocateScratch<unsigned int>(std::max(width, 1));
    const auto rows = columns ? AllocateScratch<unsigned int>(std::max(height, 1)) : nullptr;
    if (!rows) {
        ZRaiseError(Z_ERROR_NO_TEMPORARY_MEMORY, trace);
        return;
    }
    ForEachRun(roi, [&](const ZBW8* pixels, int length, int x0, int y0) {
        for (int k = 0; k < length; ++k) {
            const unsigned int weight = weightOf(pixels[k].Value);
            columns[x0 + k] += weight;
            rows[y0] += weight;
        }
    });
    float meanX = 0;
    float meanY = 0;
    AnalyseHistogramAveragePixelValue(columns.get(), 0, width - 1, meanX);
    AnalyseHistogramAveragePixelValue(rows.get(), 0, height - 1, meanY);
    x = meanX;
    y = meanY;
}

/// False, with 1613 raised, for weights of another length than 256.
bool WeightsFit(const ZBW8Vector* weights, const char* trace)
{
    if (!weights || weights->GetNumElements() == 256)
        return true;
    ZRaiseError(Z_ERROR_VECTOR_LENGTH, trace);
    return false;
}

auto WeightBy(const ZBW8Vector* weights)
{
    return
        [weights](unsigned int level) -> unsigned int { return weights ? (*weights)[level].Value : level; };
}

} // namespace

void ImgGravityCenter(const ZROI<ZBW8>* roi, unsigned int threshold, float& x, float& y)
{
    constexpr char kTrace[] = "ImgGravityCenter";
    if (HasMemory(roi, kTrace))
        MeanPosition(
            roi, kTrace, [threshold](unsigned int level) { return level >= threshold ? 1u : 0u; }, x, y);
}

void ImgCentroid(const ZROI<ZBW8>* roi, float& x, float& y, const ZBW8Vector* weights)
{
    constexpr char kTrace[] = "ImgCentroid";
    if (HasMemory(roi, kTrace) && WeightsFit(weights, kTrace))
        MeanPosition(roi, kTrace, WeightBy(weights), x, y);
}

namespace {

template <class WeightOf>
void Inertia(const ZROI<ZBW8>* roi, WeightOf weightOf, float& mxx, float& mxy, float& myy, float* x, float* y,
             unsigned int* total)
{
    std::uint64_t w = 0, sx = 0, sy = 0;
    long double sxx = 0, sxy = 0, syy = 0;
    ForEachRun(roi, [&](const ZBW8* pixels, int length, int x0, int y0) {
        std::uint64_t runXX = 0, runXY = 0, runYY = 0;
        const std::uint64_t row = y0;
        for (int k = 0; k < length; ++k) {
            const std::uint64_t weight = weightOf(pixels[k].Value);
            const std::uint64_t column = x0 + k;
            w += weight;
            sx += weight * column;
            sy += weight * row;
            runXX += weight * column * column;
            runXY += weight * column * row;
            runYY += weight * row * row;
        }
        sxx += runXX;
        sxy += runXY;
        syy += runYY;
    });
    if (w == 0)
        return;
    const long double weight = w, cx = sx, cy = sy;
    mxx = static_cast<float>((weight * sxx - cx * cx) / (weight * weight));
    mxy = static_cast<float>((weight * sxy - cx * cy) / (weight * weight));
    myy = static_cast<float>((weight * syy - cy * cy) / (weight * weight));
    if (x)
        *x = static_cast<float>(cx / weight);
    if (y)
        *y = static_cast<float>(cy / weight);
    if (total)
        *total = static_cast<unsigned int>(w);
}

} // namespace

void ImgInertia(const ZROI<ZBW8>* roi, unsigned int threshold, float& mxx, float& mxy, float& myy, float* x,
                float* y, unsigned int* count)
{
    if (HasMemory(roi, "ImgInertia ( binary)"))
        Inertia(
            roi, [threshold](unsigned int level) { return level >= threshold ? 1u : 0u; }, mxx, mxy, myy, x,
            y, count);
}

void ImgInertia(const ZROI<ZBW8>* roi, float& mxx, float& mxy, float& myy, float* x, float* y,
                unsigned int* weight, const ZBW8Vector* weights)
{
    constexpr char kTrace[] = "ImgInertia ( weighted)";
    if (HasMemory(roi, kTrace) && WeightsFit(weights, kTrace))
        Inertia(roi, WeightBy(weights), mxx, mxy, myy, x, y, weight);
}

unsigned int ImgMinimum(const ZROI<ZBW8>* roi)
{
    if (!HasMemory(roi, "ImgMinimum"))
        return 255;
    unsigned int low = 255;
    ForEachVisited(roi, [&](unsigned int level) { low = std::min(low, level); });
    return low;
}

unsigned int ImgMaximum(const ZROI<ZBW8>* roi)
{
    if (!HasMemory(roi, "ImgMaximum"))
        return 0;
    unsigned int high = 0;
    ForEachVisited(roi, [&](unsigned int level) { high = std::max(high, level); });
    return high;
}

float ImgVariance(const ZROI<ZBW8>* roi, float* mean, unsigned int* integerMean)
{
    ZBWHistogramVector histogram;
    ImgHistogram(roi, &histogram);
    if (ZGetError() != Z_OK)
        return 0;
    float m1 = 0;
    if (integerMean) {
        ImgHistogramMoments(&histogram, m1, 0, 255);
        if (ZGetError() != Z_OK)
            return 0;
    }
    float average = 0;
    float variance = 0;
    ImgHistogramCenteredMoments(&histogram, average, variance, 0, 255);
    if (ZGetError() != Z_OK)
        return 0;
    if (integerMean)
        *integerMean = static_cast<unsigned int>(m1);
    if (mean)
        *mean = average;
    return variance;
}
