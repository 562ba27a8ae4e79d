#pragma once

#include "Acquisition/DisplayTypes.h"

#include <wx/scrolwin.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class AnalysisCanvas;
class AnalysisView;
class AnalysisWindow;

/// A mouse event as a zone passes it to its view.
struct MouseEventInfo {
    AnalysisCanvas* zone = nullptr;
    /// In the zone's scrolled coordinates, that is in pixels of the zoomed image.
    int x = -1;
    int y = -1;
    bool dragging = false;
    /// A leave event, or a position outside the visible part of the zone.
    bool outside = false;
};

/// One image zone of a source window: a scrolled window that shows the image of one draw type. It
/// turns its events into calls of its view.
class AnalysisCanvas : public wxScrolledWindow {
public:
    AnalysisCanvas(wxWindow* parent, AnalysisView* view, AnalysisWindow* window,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~AnalysisCanvas() override;

    void OnDraw(wxDC& dc) override;
    /// Repaints, marked as asked for.
    void RefreshCanvas(bool erase);
    void ResetView() { view_ = nullptr; }

    Acquisition::DrawType::Type drawType_ = static_cast<Acquisition::DrawType::Type>(0);
    /// The zone that shows the white-balance search area.
    bool primary_ = false;
    bool backgroundDrawn_ = true;
    bool refreshed_ = true;

private:
    MouseEventInfo MakeInfo(wxMouseEvent& event, bool leaving);
    void OnChar(wxKeyEvent&) {}
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void SynchroniseZones();

    AnalysisView* view_;
    AnalysisWindow* const window_;
    bool mouseInside_ = false;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
