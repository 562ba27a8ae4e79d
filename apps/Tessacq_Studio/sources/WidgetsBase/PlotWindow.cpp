#include "WidgetsBase/PlotWindow.h"

#include "WidgetsBase/WindowHelpers.h"

#include <wx/dcclient.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr int kFontPoints = 8;
/// A label starts this far before its line.
constexpr int kLabelLead = 10;
constexpr int kLabelGap = 5;
constexpr int kGapAfterMinimumLabel = 15;
constexpr int kXLabelRowHeight = 20;
/// Far outside any window, yet safe to add to and to draw to.
constexpr double kFarPixels = 1e6;

std::map<std::string, wxPen> MakePens()
{
    return {
        {"Red", wxPen(*wxRED)},
        {"Green", wxPen(*wxGREEN)},
        {"Blue", wxPen(*wxBLUE)},
        {"Black", wxPen(*wxBLACK)},
        {"DashedRed", wxPen(*wxRED, 1, wxPENSTYLE_SHORT_DASH)},
        {"DashedGreen", wxPen(*wxGREEN, 1, wxPENSTYLE_SHORT_DASH)},
        {"DashedBlue", wxPen(*wxBLUE, 1, wxPENSTYLE_SHORT_DASH)},
    };
}

int ToPixel(double position)
{
    return TruncateToInt(std::clamp(position, -kFarPixels, kFarPixels));
}

wxString Label(double value)
{
    return wxString::Format("%.0f", value);
}

/// The values at which an axis of `lengthPx` has its lines; none when they would outnumber the pixels.
std::vector<double> GridValues(double min, double max, int exponent, int lengthPx)
{
    std::vector<double> values;
    const double step = std::pow(10.0, exponent);
    if (PlotInfo::HasGrid(min, max) && (max - min) / step <= lengthPx) {
        for (int i = 1; min + i * step < max; ++i)
            values.push_back(min + i * step);
    }
    return values;
}

} // namespace

wxIMPLEMENT_CLASS(PlotWindow, wxWindow);

PlotWindow::PlotWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name)
    : wxWindow(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name), pens_(MakePens())
{
    SetBackgroundColour(*wxWHITE);
    SetForegroundColour(*wxBLACK);
    Bind(wxEVT_PAINT, &PlotWindow::OnPaint, this);
}

void PlotWindow::Initialize(const PlotInfo& info, int margin)
{
    info_ = info;
    margin_ = margin;
    AdjustRanges();
}

void PlotWindow::AddCurve(const std::string& name, const int* samples, int count)
{
    StoreCurve(name, {samples, count});
}

void PlotWindow::AddCurve(const std::string& name, const float* samples, int count)
{
    StoreCurve(name, {samples, count});
}

void PlotWindow::StoreCurve(const std::string& name, const Tools::BufferCurve& curve)
{
    curves_.insert_or_assign(name, curve);
    AdjustRanges();
    DrawCurve(name, true);
}

void PlotWindow::DrawCurve(const std::string& name, bool show)
{
    if (show)
        shownCurves_.insert(name);
    else
        shownCurves_.erase(name);
}

void PlotWindow::AdjustRanges()
{
    if (curves_.empty())
        return;
    if (info_.autoXRange)
        AdjustXRange();
    if (info_.autoYRange)
        AdjustYRange();
}

void PlotWindow::AdjustXRange()
{
    info_.xMin = std::numeric_limits<double>::max();
    info_.xMax = std::numeric_limits<double>::lowest();
    for (const auto& [name, curve] : curves_) {
        info_.xMin = std::min(info_.xMin, curve.GetXMin());
        info_.xMax = std::max(info_.xMax, curve.GetXMax());
    }
}

void PlotWindow::AdjustYRange()
{
    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
    for (const auto& [name, curve] : curves_) {
        lowest = std::min(lowest, curve.GetYMin());
        highest = std::max(highest, curve.GetYMax());
    }
    info_.yMin = lowest * info_.yScaleFactor;
    info_.yMax = highest * info_.yScaleFactor;
}

int PlotWindow::CalculateXCoord(double x) const
{
    return ToPixel(margin_ + (x - info_.xMin) * xScale_);
}

int PlotWindow::CalculateYCoord(double y) const
{
    return height_ - (ToPixel((y - info_.yMin) * yScale_) + margin_);
}

int PlotWindow::CalculateScaledYCoord(double y) const
{
    return CalculateYCoord(info_.yScaleFactor * y);
}

void PlotWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Redraw(dc);
}

void PlotWindow::Redraw(wxDC& dc)
{
    GetSize(&width_, &height_);
    DrawGrid(dc);
    if (m_drawCurves && info_.xMax > info_.xMin && info_.yMax > info_.yMin) {
        for (const std::string& name : shownCurves_)
            DrawCurve(dc, name);
    }
}

void PlotWindow::DrawGrid(wxDC& dc)
{
    const wxRect frame(margin_, margin_, width_ - 2 * margin_, height_ - 2 * margin_);
    info_.AdjustGridExponents();
    xScale_ = info_.xMax > info_.xMin ? frame.width / (info_.xMax - info_.xMin) : 0;
    yScale_ = info_.yMax > info_.yMin ? frame.height / (info_.yMax - info_.yMin) : 0;

    dc.SetFont(wxFontInfo(kFontPoints));
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(frame);
    if (m_drawXRangeLabels)
        DrawRangeLabels(dc);
    if (m_drawVerticalGrid) {
        DrawVerticalLines(dc);
        DrawHorizontalLines(dc);
    }
}

void PlotWindow::DrawRangeLabels(wxDC& dc) const
{
    dc.DrawText(Label(info_.xMin), margin_, height_ - kXLabelRowHeight);
    dc.DrawText(Label(info_.xMax), width_ - 2 * margin_, height_ - kXLabelRowHeight);
    dc.DrawText(Label(info_.yMin), 0, height_ - margin_ - kLabelLead);
    dc.DrawText(Label(info_.yMax), 0, margin_ - kLabelLead);
}

void PlotWindow::DrawVerticalLines(wxDC& dc) const
{
    int takenUpTo = margin_;
    if (m_drawXRangeLabels)
        takenUpTo += dc.GetTextExtent(Label(info_.xMin)).x + kGapAfterMinimumLabel;

    for (const double value : GridValues(info_.xMin, info_.xMax, info_.xGridExponent, width_)) {
        const int x = CalculateXCoord(value);
        dc.DrawLine(x, margin_, x, height_ - margin_);

        const int labelEnd = x + dc.GetTextExtent(Label(value)).x + kLabelGap;
        if (x - kLabelLead > takenUpTo && labelEnd < width_ - 2 * margin_) {
            dc.DrawText(Label(value), x - kLabelLead, height_ - kXLabelRowHeight);
            takenUpTo = labelEnd;
        }
    }
}

void PlotWindow::DrawHorizontalLines(wxDC& dc) const
{
    // The labels go upwards, each clear of the one below and of the two range labels.
    const int textHeight = dc.GetCharHeight();
    const int highestTop = margin_ - kLabelLead + (m_drawXRangeLabels ? textHeight : 1);
    int takenFrom = height_ - margin_ - kLabelLead - (m_drawXRangeLabels ? 0 : kLabelGap + 1);

    for (const double value : GridValues(info_.yMin, info_.yMax, info_.yGridExponent, height_)) {
        const int y = CalculateYCoord(value);
        dc.DrawLine(margin_, y, width_ - margin_, y);

        const int top = y - kLabelLead;
        if (top >= highestTop && top + textHeight <= takenFrom) {
            dc.DrawText(Label(value), 0, top);
            takenFrom = top;
        }
    }
}

void PlotWindow::DrawCurve(wxDC& dc, const std::string& name) const
{
    if (!curves_.contains(name) || !pens_.contains(name))
        return;
    const Tools::BufferCurve& curve = curves_.at(name);
    dc.SetPen(pens_.at(name));
    const int count = curve.GetItemCount();
    if (count <= 0)
        return;

    // More than one segment for every two pixels would not show.
    int increment = 1;
    while (count / increment > std::max(width_ / 2, 1))
        increment *= 2;

    const auto screenPoint = [&](int index) {
        double x = 0;
        double y = 0;
        curve.GetPoint(index, x, y);
        return wxPoint(CalculateXCoord(x), CalculateScaledYCoord(y));
    };
    std::vector<wxPoint> points{screenPoint(0)};
    for (int index = increment; index < count - 1; index += increment)
        points.push_back(screenPoint(index));
    points.push_back(screenPoint(count - 1));
    // As one line, or a dash pattern would start again at each short segment and look solid.
    dc.DrawLines(static_cast<int>(points.size()), points.data());
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
