#include "AppDevelopment/Widgets/AnalysisCanvas.h"

#include "Acquisition/DrawingInfo.h"
#include "AppDevelopment/Widgets/AnalysisView.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "WidgetsBase/wxDCAdapter.h"

#include <wx/dcclient.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

wxBEGIN_EVENT_TABLE(AnalysisCanvas, wxScrolledWindow)
    EVT_CHAR(AnalysisCanvas::OnChar)
    EVT_LEFT_DOWN(AnalysisCanvas::OnMouseDown)
    EVT_LEFT_UP(AnalysisCanvas::OnMouseUp)
    EVT_RIGHT_DOWN(AnalysisCanvas::OnRightDown)
    EVT_MOTION(AnalysisCanvas::OnMouseMove)
    EVT_MOUSEWHEEL(AnalysisCanvas::OnMouseWheel)
    EVT_ENTER_WINDOW(AnalysisCanvas::OnEnterWindow)
    EVT_LEAVE_WINDOW(AnalysisCanvas::OnLeaveWindow)
    EVT_SIZE(AnalysisCanvas::OnSize)
    EVT_SCROLLWIN(AnalysisCanvas::OnScroll) EVT_MOUSE_CAPTURE_LOST(AnalysisCanvas::OnCaptureLost)
wxEND_EVENT_TABLE()

AnalysisCanvas::AnalysisCanvas(wxWindow* parent, AnalysisView* view, AnalysisWindow* window,
                               const wxPoint& pos, const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER),
      view_(view),
      window_(window)
{
    SetBackgroundColour(*wxWHITE);
    ClearBackground();
}

AnalysisCanvas::~AnalysisCanvas()
{
    view_ = nullptr;
}

void AnalysisCanvas::OnDraw(wxDC& dc)
{
    if (!view_)
        return;
    WidgetsBase::wxDCAdapter adapter(&dc, this);
    Acquisition::DrawingInfo info;
    info.adapter_ = &adapter;
    info.zone_ = this;
    info.drawType_ = drawType_;
    info.drawRoi_ = primary_;
    info.backgroundDrawn_ = backgroundDrawn_;
    info.refreshed_ = refreshed_;
    view_->OnDraw(info);
    backgroundDrawn_ = info.backgroundDrawn_;
    refreshed_ = info.refreshed_;
}

void AnalysisCanvas::RefreshCanvas(bool erase)
{
    refreshed_ = true;
    Refresh(erase);
}

MouseEventInfo AnalysisCanvas::MakeInfo(wxMouseEvent& event, bool leaving)
{
    wxClientDC dc(this);
    DoPrepareDC(dc);
    const wxPoint position = event.GetLogicalPosition(dc);
    const wxPoint start = CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize client = GetClientSize();
    MouseEventInfo info;
    info.zone = this;
    info.x = position.x;
    info.y = position.y;
    info.dragging = event.Dragging();
    info.outside = leaving || position.x < start.x || position.y < start.y ||
                   position.x > start.x + client.x || position.y > start.y + client.y;
    return info;
}

void AnalysisCanvas::OnMouseDown(wxMouseEvent& event)
{
    SetFocus();
    if (view_ && mouseInside_) {
        MouseEventInfo info = MakeInfo(event, false);
        view_->OnMouseDown(info);
    }
}

void AnalysisCanvas::OnMouseUp(wxMouseEvent& event)
{
    if (view_ && mouseInside_) {
        MouseEventInfo info = MakeInfo(event, false);
        view_->OnMouseUp(info);
    }
}

void AnalysisCanvas::OnRightDown(wxMouseEvent& event)
{
    if (view_ && mouseInside_) {
        MouseEventInfo info = MakeInfo(event, false);
        view_->OnRightDown(info);
    }
    // The frame's context menu comes from this click.
    event.Skip();
}

void AnalysisCanvas::OnMouseMove(wxMouseEvent& event)
{
    if (view_ && mouseInside_) {
        MouseEventInfo info = MakeInfo(event, false);
        view_->OnMouseMove(info);
    }
}

void AnalysisCanvas::OnMouseWheel(wxMouseEvent& event)
{
    event.Skip();
    // The toolkit scrolls after this handler; the other zones follow once it has.
    CallAfter(&AnalysisCanvas::SynchroniseZones);
}

void AnalysisCanvas::OnEnterWindow(wxMouseEvent& event)
{
    mouseInside_ = true;
    event.Skip();
}

void AnalysisCanvas::OnLeaveWindow(wxMouseEvent& event)
{
    mouseInside_ = false;
    if (view_) {
        MouseEventInfo info = MakeInfo(event, true);
        view_->OnLeaveWindow(info);
    }
    event.Skip();
}

void AnalysisCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the pointer: a drag ends where the pointer is, as if it had left.
    mouseInside_ = false;
    if (view_) {
        wxMouseEvent event(wxEVT_LEAVE_WINDOW);
        event.SetPosition(ScreenToClient(wxGetMousePosition()));
        MouseEventInfo info = MakeInfo(event, true);
        view_->OnLeaveWindow(info);
    }
}

void AnalysisCanvas::OnSize(wxSizeEvent& event)
{
    if (view_)
        view_->OnSize();
    event.Skip();
}

void AnalysisCanvas::OnScroll(wxScrollWinEvent& event)
{
    event.Skip();
    CallAfter(&AnalysisCanvas::SynchroniseZones);
}

void AnalysisCanvas::SynchroniseZones()
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    window_->ScrollZones(x, y, this);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
