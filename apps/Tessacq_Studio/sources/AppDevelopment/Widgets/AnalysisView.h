#pragma once

#include "Acquisition/DisplayTypes.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "AppDevelopment/Widgets/AnalysisCanvas.h"
#include "Tools/ObserverDP.h"

#include <wx/bitmap.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {
struct DrawingInfo;
namespace Widgets {
class CommandMouser;
}
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class AnalysisDoc;
class AnalysisWindow;

/// The one view of a source's document: zoom, scrolling, status texts, cursors, painting, and the
/// drag of the white-balance search area. GUI thread only.
class AnalysisView : public wxView, public Tools::Observer {
public:
    static constexpr int kMinZoomLevel = -4;
    static constexpr int kMaxZoomLevel = 1;

    AnalysisView();
    ~AnalysisView() override;

    bool OnCreate(wxDocument* document, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC*) override {}
    void OnActivateView(bool activate, wxView* activated, wxView* deactivated) override;

    /// The first display of the document. `whiteBalance` may be null.
    void Initialize(std::vector<Acquisition::Tessacq_Parameter>* primary,
                    std::vector<Acquisition::Tessacq_Parameter>* whiteBalance, bool refresh);
    void UpdateDisplayArea(Acquisition::DisplayType::Type type);
    const Acquisition::DisplayType::Type& GetDisplayType() const;
    /// Repaints every zone, unless `skipRepaint`, then updates the cursor.
    void RefreshWindow(bool erase, bool skipRepaint);
    void ResizeWindow(bool scrollOnly);
    void OnSize();
    /// One zoom step around a point of a zone.
    void Zoom(const wxPoint& point, bool zoomIn);
    void AdjustScrollbars(int x, int y);
    /// "1:4", "1:1" or "2:1".
    wxString GetZoomInfo() const;
    void SetStatusBarText(const wxString& text, int field);
    int GetZoomedPosition(int value) const { return static_cast<int>(value * zoomFactor_); }
    int GetRealPosition(int value) const { return static_cast<int>(value / zoomFactor_); }
    void ShowWindow();

    void OnMouseDown(MouseEventInfo& info);
    void OnMouseUp(MouseEventInfo& info);
    void OnRightDown(MouseEventInfo& info);
    void OnMouseMove(MouseEventInfo& info);
    void OnLeaveWindow(MouseEventInfo& info);
    void OnDraw(Acquisition::DrawingInfo& info);
    void UpdatePixelInfo();
    void UpdateStatusBar();
    void UpdateCursor();
    wxMenuBar* GetMenuBar() const;

    AnalysisWindow* GetAnalysisWindow() const { return window_; }
    AnalysisDoc* GetAnalysisDoc() const { return document_; }
    bool IsZoomMode() const { return zoomMode_; }
    int GetZoomLevel() const { return zoomLevel_; }
    float GetZoomFactor() const { return zoomFactor_; }
    bool IsDragging() const { return mouser_ != nullptr; }

    using Tools::Observer::Update;
    void Update(Tools::Broadcaster* origin) override { Update(origin, Tools::UpdateType::FullUpdate); }
    void Update(Tools::Broadcaster* origin, Tools::UpdateType::Type type) override;

private:
    void CreateAnalysisWindow();
    void CalculateWindowPosition(wxPoint& position) const;
    void OnZoom(wxCommandEvent& event);
    void OnUnzoom(wxCommandEvent& event);
    void OnZoomSpin(wxSpinEvent& event);
    void EndDrag(const wxPoint& imagePoint);
    wxPoint ImagePoint(const MouseEventInfo& info) const;
    void DrawBorders(Acquisition::DrawingInfo& info);
    void DrawBackground(Acquisition::DrawingInfo& info);
    void DrawText(Acquisition::DrawingInfo& info);
    void DrawRoiMargins(Acquisition::DrawingInfo& info);
    void OnStatusTimer(wxTimerEvent& event);

    AnalysisWindow* window_ = nullptr;
    AnalysisDoc* document_ = nullptr;
    bool resizePending_ = false;
    bool zoomMode_ = false;
    float zoomFactor_ = 1.0f;
    int zoomLevel_ = 0;
    std::unique_ptr<wxBitmap> background_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    std::unique_ptr<Acquisition::Widgets::CommandMouser> mouser_;
    MouseEventInfo lastMouseEvent_;
    /// Keeps the status bar true while no frame comes to redraw it, as when a source loses its frames.
    wxTimer statusTimer_{this};

    wxDECLARE_DYNAMIC_CLASS(AnalysisView);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
