#pragma once

#include "Tools/Curve.h"
#include "WidgetsBase/PlotInfo.h"

#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/window.h>

#include <map>
#include <set>
#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Plots named curves over a numbered grid. No call repaints it: refresh it after a change.
///
/// A curve's name chooses its pen: "Red", "Green", "Blue", "Black", "DashedRed", "DashedGreen" or
/// "DashedBlue". A curve of another name is kept but not drawn.
class PlotWindow : public wxWindow {
public:
    PlotWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxPanelNameStr);

    void Initialize(const PlotInfo& info, int margin);
    const PlotInfo& GetPlotInfo() const { return info_; }

    /// Replaces the curve of that name, and shows it. The samples are borrowed and read at each paint.
    void AddCurve(const std::string& name, const int* samples, int count);
    void AddCurve(const std::string& name, const float* samples, int count);
    /// Shows or hides a curve.
    void DrawCurve(const std::string& name, bool show);

    /// Stretches each automatic range over all curves, hidden ones included.
    void AdjustRanges();

    // Pixel positions, by the size and the ranges of the last paint.
    int CalculateXCoord(double x) const;
    int CalculateYCoord(double y) const;
    /// For a sample, which the scale factor applies to.
    int CalculateScaledYCoord(double y) const;

    void Redraw(wxDC& dc);

    bool m_drawCurves = true;
    bool m_drawVerticalGrid = true; ///< the grid lines of both axes
    bool m_drawXRangeLabels = true; ///< the ends of both ranges

private:
    void OnPaint(wxPaintEvent& event);
    void StoreCurve(const std::string& name, const Tools::BufferCurve& curve);
    void AdjustXRange();
    void AdjustYRange();
    void DrawGrid(wxDC& dc);
    void DrawRangeLabels(wxDC& dc) const;
    void DrawVerticalLines(wxDC& dc) const;
    void DrawHorizontalLines(wxDC& dc) const;
    void DrawCurve(wxDC& dc, const std::string& name) const;

    std::map<std::string, Tools::BufferCurve> curves_;
    const std::map<std::string, wxPen> pens_;
    std::set<std::string> shownCurves_;
    PlotInfo info_;
    int margin_ = 20;
    double xScale_ = 1; ///< pixels for each unit
    double yScale_ = 1;
    int width_ = 0;
    int height_ = 0;

    wxDECLARE_CLASS(PlotWindow);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
