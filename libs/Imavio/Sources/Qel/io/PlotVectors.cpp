#include "io/PlotVectors.h"

#include "core/Math.h"
#include "display/XDrawAdapter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

using Zendrel::DrawAdapter;
using Zendrel::XDrawAdapter;
using Zendrel::Color::RGBColor;
using Zendrel::Imavio::Math::Saturate;

constexpr unsigned int kGrayLevels = 256;

struct Area {
    float width;
    float height;
    float left;
    float top;
};

/// Makes the Y range hold 0 and the values of all elements.
template <class T, class ValueOf>
void FitYRange(ZPlotVector<T>& vector, ValueOf valueOf)
{
    vector.m_f64YMin = vector.m_f64YMax = 0;
    for (const T& element : vector) {
        vector.m_f64YMin = std::min<double>(vector.m_f64YMin, valueOf(element));
        vector.m_f64YMax = std::max<double>(vector.m_f64YMax, valueOf(element));
    }
    if (vector.m_f64YMax == vector.m_f64YMin)
        vector.m_f64YMax += 1;
}

void DrawAxes(ZPlot& plot, unsigned int count, DrawAdapter* adapter, Area area, const char* xLabel,
              const char* yLabel)
{
    plot.m_f64XMin = 0;
    plot.m_f64XMax = std::max(count - 1.0, 1.0);
    plot.DrawAnnotations(adapter, Saturate<int>(area.width), Saturate<int>(area.height),
                         Saturate<int>(area.left), Saturate<int>(area.top), xLabel, yLabel);
}

template <class T, class ValueOf>
void DrawCurve(const ZPlotVector<T>& vector, DrawAdapter* adapter, const RGBColor& color, ValueOf valueOf)
{
    for (unsigned int i = 1; i < vector.GetNumElements(); ++i) {
        adapter->Line(vector.XView(i - 1), vector.YView(valueOf(vector[i - 1])), vector.XView(i),
                      vector.YView(valueOf(vector[i])), color);
    }
}

template <class EntryOf>
void FillLookupTable(ZBW8Vector& table, const char* trace, EntryOf entryOf)
{
    ZOk();
    table.SetNumElements(kGrayLevels);
    if (ZTraceError(trace) != Z_OK)
        return;
    for (unsigned int level = 0; level < kGrayLevels; ++level)
        table[level] = entryOf(level);
}

/// The power and the scaled gain are rounded to single precision; stored tables depend on that.
long double CorrectedLevel(long double level, float gain, float offset, float exponent)
{
    constexpr int kWhite = 255;
    const auto curve = [&](long double input) -> long double {
        return static_cast<float>(std::pow(input / kWhite, static_cast<long double>(exponent)));
    };
    if (exponent == 1)
        return level * gain + offset;
    if (exponent > 1)
        return kWhite * curve(std::max(level * gain + offset, 0.0L));
    return curve(level) * (gain * kWhite) + offset;
}

Z_ERRORS CheckRange(std::uint64_t first, std::uint64_t end, unsigned int count)
{
    if (count == 0)
        return Z_ERROR_VECTOR_LENGTH;
    if (first >= count)
        return Z_ERROR_PARAMETER_1_OUT_OF_RANGE;
    if (end > count)
        return Z_ERROR_PARAMETER_2_OUT_OF_RANGE;
    return end > first ? Z_OK : Z_ERROR_PARAMETERS_OUT_OF_RANGE;
}

template <class T>
constexpr const char* kMomentTrace = std::is_same_v<T, ZBW8>    ? "ZBW8Vector::WeightedMoment"
                                     : std::is_same_v<T, ZBW16> ? "ZBW16Vector::WeightedMoment"
                                                                : "ZBW32Vector::WeightedMoment";

} // namespace

template <class T>
float ZGrayVector<T>::WeightedMoment(unsigned int first, unsigned int last) const
{
    const unsigned int end = last == kToEnd ? this->GetNumElements() : last + 1;
    if (const Z_ERRORS error = CheckRange(first, end, this->GetNumElements())) {
        ZRaiseError(error, kMomentTrace<T>);
        return 0;
    }
    std::uint64_t sum = 0;
    long double weightedSum = 0;
    for (unsigned int i = first; i < end; ++i) {
        const std::uint64_t weight = (*this)[i].Value;
        sum += weight;
        weightedSum += weight * i;
    }
    return sum == 0 ? 0 : static_cast<float>(weightedSum / sum);
}

template <class T>
void ZGrayVector<T>::Draw(DrawAdapter* adapter, float width, float height, float left, float top)
{
    const auto valueOf = [this](T element) -> double {
        if (m_bUnsigned)
            return element.Value;
        return static_cast<std::make_signed_t<typename T::Sample>>(element.Value);
    };
    if (this->m_bAutoYRange)
        FitYRange(*this, valueOf);
    DrawAxes(*this, this->GetNumElements(), adapter, {width, height, left, top}, "Index", "Value");
    DrawCurve(*this, adapter, RGBColor::NoColor, valueOf);
}

template <class T>
void ZGrayVector<T>::Draw(ZDC* dc, float width, float height, float left, float top)
{
    XDrawAdapter adapter(dc);
    Draw(&adapter, width, height, left, top);
}

template class ZGrayVector<ZBW8>;
template class ZGrayVector<ZBW16>;
template class ZGrayVector<ZBW32>;

void ZBW8Vector::SetupThreshold(ZBW8 threshold, ZBW8 low, ZBW8 high)
{
    FillLookupTable(*this, "ZBW8Vector::SetupThreshold",
                    [&](unsigned int level) { return level < threshold ? low : high; });
}

void ZBW8Vector::SetupGainOffset(float gain, float offset, float exponent)
{
    FillLookupTable(*this, "ZBW8Vector::SetupGainOffset", [&](unsigned int level) {
        return Saturate<std::uint8_t>(CorrectedLevel(level, gain, offset, exponent));
    });
}

int ZBW32Vector::IsEqual(const ZBW32Vector& other) const
{
    return m_bUnsigned == other.m_bUnsigned && ZVectorTemplate_IsEqual<ZBW32>(*this, other) &&
           ZPlot::IsEqual(other);
}

void ZC24Vector::Draw(DrawAdapter* adapter, float width, float height, float left, float top,
                      const RGBColor& color0, const RGBColor& color1, const RGBColor& color2)
{
    if (m_bAutoYRange)
        FitYRange(*this, [](ZC24 color) { return std::max({color.m_un8C0, color.m_un8C1, color.m_un8C2}); });
    DrawAxes(*this, GetNumElements(), adapter, {width, height, left, top}, "Index", "Value");
    DrawCurve(*this, adapter, color0, [](ZC24 color) { return color.m_un8C0; });
    DrawCurve(*this, adapter, color1, [](ZC24 color) { return color.m_un8C1; });
    DrawCurve(*this, adapter, color2, [](ZC24 color) { return color.m_un8C2; });
}

void ZC24Vector::Draw(ZDC* dc, float width, float height, float left, float top, void*, void*, void*)
{
    XDrawAdapter adapter(dc);
    Draw(&adapter, width, height, left, top, RGBColor::Red, RGBColor::Green, RGBColor::Blue);
}

void ZBWHistogramVector::Clear()
{
    std::fill(begin(), end(), 0u);
}

void ZBWHistogramVector::Draw(DrawAdapter* adapter, float width, float height, float left, float top)
{
    FitYRange(*this, [](unsigned int bin) { return bin; });
    DrawAxes(*this, GetNumElements(), adapter, {width, height, left, top}, "Value", "Count");
    for (unsigned int bin = 0; bin < GetNumElements(); ++bin) {
        const int barTop = YView((*this)[bin]);
        const int barLeft = XView(bin);
        const int barEnd = std::max(XView(bin + 1), barLeft + 1);
        for (int x = barLeft; x < barEnd; ++x)
            adapter->Line(x, m_n32ViewBottom, x, barTop, RGBColor::NoColor);
    }
}

void ZBWHistogramVector::Draw(ZDC* dc, float width, float height, float left, float top)
{
    XDrawAdapter adapter(dc);
    Draw(&adapter, width, height, left, top);
}
