#include "io/Plot.h"

#include "core/Math.h"
#include "display/XDrawAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

using Zendrel::DrawAdapter;
using Zendrel::Color::RGBColor;
using Zendrel::Imavio::Math::Saturate;

struct Position {
    int x;
    int y;
};

struct Size {
    int width;
    int height;
};

int Shifted(int pixel, double distance)
{
    return Saturate<int>(pixel + std::trunc(distance));
}

std::string Label(double value)
{
    std::string text(std::snprintf(nullptr, 0, "%.0f", value), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.0f", value);
    return text;
}

/// A text one digit longer than the labels of an axis, so that they keep apart.
std::string SampleLabel(double largestValue)
{
    constexpr std::string_view kDigits = "01234567890123456789";
    const double magnitude = std::log10(largestValue);
    return std::string(kDigits.substr(0, magnitude > 0 ? Saturate<int>(std::ceil(magnitude) + 1) : 2));
}

/// The smallest of 1, 2, 5, 10, 20, 50 ... with which the labels that fit on an axis span its range.
double TickStep(double range, int axisPixels, int labelPixels)
{
    const int labels = std::max(axisPixels / std::max(labelPixels, 1), 1);
    for (double decade = 1;; decade *= 10) {
        for (const int factor : {1, 2, 5}) {
            if (!(decade * factor * labels < range))
                return decade * factor;
        }
    }
}

/// One drawing of the annotations. Their spacing goes by the height of a line of text.
class Annotator {
public:
    Annotator(ZPlot& plot, DrawAdapter& adapter, Position corner, Size size, const char* xLabel,
              const char* yLabel)
        : plot_(plot),
          adapter_(adapter),
          first_(corner),
          end_{corner.x + size.width, corner.y + size.height},
          xLabel_(xLabel),
          yLabel_(yLabel),
          line_(SizeOf(xLabel).height),
          margin_(line_ / 2)
    {
    }

    void Draw()
    {
        PlaceView();
        DrawXAxis();
        DrawYAxis();
        DrawXTicks();
        const Size ySample = SizeOf(SampleLabel(plot_.m_f64YMax));
        DrawYTicks(ySample);
        Text(xLabel_, end_.x - SizeOf(xLabel_).width - line_, Saturate<int>(bottom_ - 1.5 * line_));
        Text(yLabel_, left_ + margin_, first_.y + ySample.height / 2);
    }

private:
    void PlaceView()
    {
        const int yLabelsWidth =
            std::max(SizeOf(Label(plot_.m_f64YMin)).width, SizeOf(Label(plot_.m_f64YMax)).width);
        plot_.m_n32ViewLeft = left_ = first_.x + margin_ + yLabelsWidth + line_;
        plot_.m_n32ViewRight = right_ = end_.x - margin_ - SizeOf(xLabel_).width - line_;
        plot_.m_n32ViewBottom = bottom_ = end_.y - margin_ - 2 * line_;
        plot_.m_n32ViewTop = top_ = first_.y + margin_ + 2 * line_;
        xScale_ = (right_ - left_) / (plot_.m_f64XMax - plot_.m_f64XMin);
        yScale_ = (top_ - bottom_) / (plot_.m_f64YMax - plot_.m_f64YMin);
    }

    void DrawXAxis()
    {
        // A range far from 0 puts the axis out of sight; keep it within what a display can address.
        const int y = Saturate<short>(Shifted(bottom_, -yScale_ * plot_.m_f64YMin));
        const int tip = end_.x - margin_;
        const int base = tip - line_;
        Arrowhead({{tip, y}, {base, y - line_ / 4}, {base, y + line_ / 4}});
        Line(first_.x + margin_, y, base, y);
        Line(first_.x + margin_, y + 1, base, y + 1);
    }

    void DrawYAxis()
    {
        const int tip = first_.y + margin_;
        const int base = tip + line_;
        Arrowhead({{left_, tip}, {left_ - line_ / 4, base}, {left_ + line_ / 4, base}});
        Line(left_, base, left_, end_.y - margin_);
        Line(left_ + 1, base, left_ + 1, end_.y - margin_);
    }

    void DrawXTicks()
    {
        const double largest = plot_.m_f64XMax;
        const double step = TickStep(largest, right_ - left_, SizeOf(SampleLabel(largest)).width);
        double value = 0;
        while (value + step <= largest) {
            value += step;
            const int x = Shifted(left_, xScale_ * value);
            Line(x, top_, x, bottom_ + margin_);
            Text(Label(value), Saturate<int>(x - 0.5 * SizeOf(Label(value)).width), bottom_ + line_);
        }
        if (value < largest) {
            Line(right_, top_, right_, bottom_);
            Text(Label(largest), end_.x - SizeOf(Label(largest)).width - line_, bottom_ + line_);
        }
    }

    void DrawYTicks(Size sample)
    {
        const double smallest = plot_.m_f64YMin;
        const double largest = plot_.m_f64YMax;
        const double step = TickStep(largest - smallest, bottom_ - top_, sample.height);
        const double lowestTick = std::ceil(smallest / step) * step;
        const double highestTick = std::floor(largest / step) * step;

        if (highestTick != largest) {
            Line(right_, top_, left_, top_);
            YLabel(largest, first_.y + sample.height / 2);
        }
        for (double value = highestTick; value >= lowestTick; value -= step) {
            if (value == 0)
                continue;
            const int y = Shifted(bottom_, yScale_ * (value - smallest));
            Line(right_, y, left_ - margin_, y);
            YLabel(value, y - sample.height / 2);
        }
        if (lowestTick != smallest) {
            Line(right_, bottom_, left_, bottom_);
            Text(Label(smallest), left_ - sample.width, bottom_ - sample.height / 2);
        }
    }

    void YLabel(double value, int y) { Text(Label(value), left_ - SizeOf(Label(value)).width - line_, y); }

    void Arrowhead(std::initializer_list<Position> corners)
    {
        DrawAdapter::Points points;
        for (const Position& corner : corners)
            points.Add({static_cast<float>(corner.x), static_cast<float>(corner.y)});
        adapter_.FilledPolygon(points, RGBColor::Black, RGBColor::Black);
    }

    void Line(int x1, int y1, int x2, int y2) { adapter_.Line(x1, y1, x2, y2, RGBColor::Black); }
    void Text(const std::string& text, int x, int y) { adapter_.Text(text, x, y, RGBColor::Black); }

    Size SizeOf(const std::string& text)
    {
        const Zendrel::TextSize size = adapter_.GetTextSize(text);
        return {Saturate<int>(size.width), Saturate<int>(size.height)};
    }

    ZPlot& plot_;
    DrawAdapter& adapter_;
    const Position first_; // the corners of the whole drawing
    const Position end_;
    const std::string xLabel_;
    const std::string yLabel_;
    const int line_;
    const int margin_;
    int left_ = 0; // the edges of the view
    int right_ = 0;
    int bottom_ = 0;
    int top_ = 0;
    double xScale_ = 0;
    double yScale_ = 0;
};

} // namespace

void ZPlot::SetYRange(int min, unsigned int max)
{
    if (std::cmp_greater_equal(min, max)) {
        ZRaiseError(Z_ERROR_PARAMETERS_OUT_OF_RANGE, "ZPlot::SetYRange");
        return;
    }
    m_f64YMin = min;
    m_f64YMax = max;
    m_bAutoYRange = 0;
}

int ZPlot::XView(double value) const
{
    return Shifted(m_n32ViewLeft,
                   (value - m_f64XMin) * (m_n32ViewRight - m_n32ViewLeft) / (m_f64XMax - m_f64XMin));
}

int ZPlot::YView(double value) const
{
    return Shifted(m_n32ViewBottom,
                   (value - m_f64YMin) * (m_n32ViewTop - m_n32ViewBottom) / (m_f64YMax - m_f64YMin));
}

void ZPlot::DrawAnnotations(DrawAdapter* adapter, int width, int height, int left, int top,
                            const char* xLabel, const char* yLabel)
{
    Annotator(*this, *adapter, {left, top}, {width, height}, xLabel, yLabel).Draw();
}

void ZPlot::DrawAnnotations(ZDC* dc, int width, int height, int left, int top, const char* xLabel,
                            const char* yLabel)
{
    Zendrel::XDrawAdapter adapter(dc);
    DrawAnnotations(&adapter, width, height, left, top, xLabel, yLabel);
}
