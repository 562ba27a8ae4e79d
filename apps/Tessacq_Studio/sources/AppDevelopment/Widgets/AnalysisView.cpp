#include "AppDevelopment/Widgets/AnalysisView.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/CommandMouser.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/DrawingInfo.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/Pictures.h"
#include "AppDevelopment/Widgets/SharedDialogs.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "Resources/ResourceManager.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/wxDCAdapter.h"

#include <wx/dcmemory.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Acquisition::CameraSource;
using Acquisition::DisplayType;
using Acquisition::DrawingInfo;
using Acquisition::SourceStatus;
using Acquisition::SourceType;

namespace {

enum StatusField : int { RateField = 1, StatusTextField = 2, SizeField = 3, PixelField = 4 };
constexpr int kStatusPeriodMs = 250;

wxDC& DC(DrawingInfo& info)
{
    return *info.adapter_->GetDC();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AnalysisView, wxView);

wxBEGIN_EVENT_TABLE(AnalysisView, wxView)
    EVT_MENU(ID_View_Zoom, AnalysisView::OnZoom)
    EVT_MENU(ID_View_ActualSize, AnalysisView::OnUnzoom)
    EVT_SPIN_UP(ID_View_ZoomSpin, AnalysisView::OnZoomSpin)
    EVT_SPIN_DOWN(ID_View_ZoomSpin, AnalysisView::OnZoomSpin)
wxEND_EVENT_TABLE()

AnalysisView::AnalysisView() : background_(std::make_unique<wxBitmap>(DrawBackgroundPicture())) {}

AnalysisView::~AnalysisView()
{
    statusTimer_.Stop();
    mouser_.reset();
    if (window_) {
        window_->ResetDocView();
        window_->Destroy();
        window_ = nullptr;
    }
    // The main frame's commands and the properties dialog go on with another window rather than none.
    if (wcuDocManager* manager = AppInitializer::GetDocManager())
        if (wxView* next = manager->ForgetView(this); next && !Tools::GlobalOptions::Exiting)
            next->Activate(true);
}

bool AnalysisView::OnCreate(wxDocument* document, long)
{
    document_ = dynamic_cast<AnalysisDoc*>(document);
    CreateAnalysisWindow();
    Bind(wxEVT_TIMER, &AnalysisView::OnStatusTimer, this, statusTimer_.GetId());
    statusTimer_.Start(kStatusPeriodMs);
    return true;
}

void AnalysisView::CalculateWindowPosition(wxPoint& position) const
{
    const wxPoint frame = AppInitializer::GetMainFrame()->GetPosition();
    const int k = AppInitializer::GetDocumentCount() - 1;
    const int group = static_cast<int>(std::floor((k % 8) * 0.25)) * 80;
    const int cascade = (k % 4) * 20;
    position = wxPoint(frame.x + cascade + group + 30, frame.y + cascade + 80);
}

void AnalysisView::CreateAnalysisWindow()
{
    MainFrame* frame = AppInitializer::GetMainFrame();
    wxPoint position;
    wxSize size;
    if (window_) {
        position = window_->GetPosition();
        size = window_->GetSize();
        Acquisition::SourceManager* manager = document_ ? document_->GetSourceManager() : nullptr;
        window_->DestroyWindow(manager ? manager->GetSourceNode() : nullptr);
    } else {
        const wxSize frameSize = frame->GetSize();
        size = wxSize(static_cast<int>(std::ceil(frameSize.x * 0.75)),
                      static_cast<int>(std::ceil(frameSize.y * 0.75)));
        CalculateWindowPosition(position);
    }
    window_ = new AnalysisWindow(document_, this, frame, wxID_ANY, "Tessacq Studio", position, size,
                                 wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    window_->Hide();
    Activate(false);
}

void AnalysisView::Initialize(std::vector<Acquisition::Tessacq_Parameter>* primary,
                              std::vector<Acquisition::Tessacq_Parameter>* whiteBalance, bool refresh)
{
    window_->UpdateDisplayArea(static_cast<DisplayType::Type>(0));
    if (primary && document_)
        window_->InitializeSidebar(document_->GetSourceManager(), primary, whiteBalance);
    imageWidth_ = document_ ? document_->GetWidth() : 500;
    imageHeight_ = document_ ? document_->GetHeight() : 500;
    window_->SetScrollbars(GetZoomedPosition(imageWidth_), GetZoomedPosition(imageHeight_));
    SetStatusBarText(wxString::Format("Size: %d,%d", imageWidth_, imageHeight_), SizeField);
    ShowWindow();
    if (refresh)
        RefreshWindow(true, false);
}

void AnalysisView::ShowWindow()
{
    window_->Show();
    Activate(true);
}

void AnalysisView::UpdateDisplayArea(DisplayType::Type type)
{
    lastMouseEvent_ = MouseEventInfo();
    window_->UpdateDisplayArea(type);
    window_->SetScrollbars(GetZoomedPosition(imageWidth_), GetZoomedPosition(imageHeight_));
    RefreshWindow(false, false);
}

const DisplayType::Type& AnalysisView::GetDisplayType() const
{
    return window_->GetDisplayType();
}

void AnalysisView::RefreshWindow(bool erase, bool skipRepaint)
{
    if (!window_)
        return;
    if (!skipRepaint)
        window_->Refresh(erase);
    UpdateCursor();
}

void AnalysisView::Update(Tools::Broadcaster*, Tools::UpdateType::Type type)
{
    if (!window_)
        return;
    if (document_)
        document_->FollowSourceName();
    const bool active = document_ && document_->IsActive();
    switch (type) {
    case Tools::UpdateType::FullUpdate: UpdateDisplayArea(static_cast<DisplayType::Type>(0)); break;
    case Tools::UpdateType::Refresh:
        if (!active && !mouser_)
            RefreshWindow(false, false);
        break;
    case Tools::UpdateType::Invalidate:
        if (!active)
            RefreshWindow(true, false);
        break;
    }
}

void AnalysisView::ResizeWindow(bool scrollOnly)
{
    if (!document_ || !window_)
        return;
    imageWidth_ = document_->GetWidth();
    imageHeight_ = document_->GetHeight();
    SetStatusBarText(wxString::Format("Size: %d,%d", imageWidth_, imageHeight_), SizeField);
    if (window_->IsMaximized())
        resizePending_ = true;
    if (scrollOnly)
        window_->SetScrollbars(GetZoomedPosition(imageWidth_), GetZoomedPosition(imageHeight_));
    else
        window_->ResizeWindow(GetZoomedPosition(imageWidth_), GetZoomedPosition(imageHeight_));
}

void AnalysisView::OnSize()
{
    if (!resizePending_)
        return;
    resizePending_ = false;
    ResizeWindow(false);
}

void AnalysisView::Zoom(const wxPoint& point, bool zoomIn)
{
    if ((zoomIn && zoomLevel_ >= kMaxZoomLevel) || (!zoomIn && zoomLevel_ <= kMinZoomLevel))
        return;
    const int rx = GetRealPosition(point.x);
    const int ry = GetRealPosition(point.y);
    zoomLevel_ += zoomIn ? 1 : -1;
    zoomFactor_ = static_cast<float>(std::pow(2.0, zoomLevel_));
    ResizeWindow(true);
    AdjustScrollbars(GetZoomedPosition(rx), GetZoomedPosition(ry));
    RefreshWindow(true, false);
    if (MainFrame* frame = AppInitializer::GetMainFrame())
        frame->RefreshZoomTool();
}

void AnalysisView::AdjustScrollbars(int x, int y)
{
    if (document_ && window_)
        window_->AdjustScrollbars(wxPoint(x, y),
                                  wxSize(GetZoomedPosition(imageWidth_), GetZoomedPosition(imageHeight_)));
}

wxString AnalysisView::GetZoomInfo() const
{
    if (zoomLevel_ <= 0)
        return wxString::Format("1:%.0f", 1.0 / zoomFactor_);
    return wxString::Format("%.0f:1", static_cast<double>(zoomFactor_));
}

void AnalysisView::SetStatusBarText(const wxString& text, int field)
{
    if (window_ && window_->GetStatusBar())
        window_->SetStatusText(text, field);
}

void AnalysisView::OnZoomSpin(wxSpinEvent& event)
{
    if (!window_)
        return;
    Zoom(window_->RetrieveMiddle(), event.GetEventType() == wxEVT_SPIN_UP);
}

void AnalysisView::OnZoom(wxCommandEvent& event)
{
    zoomMode_ = event.IsChecked();
    if (zoomMode_ && document_ && document_->GetSourceManager()) {
        document_->GetSourceManager()->Deselect();
        if (!document_->IsActive())
            RefreshWindow(false, false);
    }
    UpdateCursor();
}

void AnalysisView::OnUnzoom(wxCommandEvent&)
{
    zoomLevel_ = 0;
    zoomFactor_ = 1.0f;
    ResizeWindow(true);
    RefreshWindow(true, false);
    if (MainFrame* frame = AppInitializer::GetMainFrame())
        frame->RefreshZoomTool();
}

wxPoint AnalysisView::ImagePoint(const MouseEventInfo& info) const
{
    return wxPoint(GetRealPosition(info.x), GetRealPosition(info.y));
}

void AnalysisView::OnMouseDown(MouseEventInfo& info)
{
    if (zoomMode_) {
        Zoom(wxPoint(info.x, info.y), true);
        return;
    }
    if (!document_ || document_->IsActive() || !document_->GetSourceManager())
        return;
    mouser_ = document_->GetSourceManager()->CreateMouser(ImagePoint(info));
    if (mouser_) {
        mouser_->MouseDown(ImagePoint(info));
        RefreshWindow(false, false);
    }
}

void AnalysisView::OnRightDown(MouseEventInfo& info)
{
    if (zoomMode_)
        Zoom(wxPoint(info.x, info.y), false);
}

void AnalysisView::EndDrag(const wxPoint& imagePoint)
{
    if (!mouser_)
        return;
    mouser_->MouseUp(imagePoint);
    mouser_.reset();
    RefreshWindow(false, false);
}

void AnalysisView::OnMouseMove(MouseEventInfo& info)
{
    wcuDocManager* manager = AppInitializer::GetDocManager();
    if (!document_ || (manager && manager->GetCurrentView() != this))
        return;
    const bool samePoint = info.x == lastMouseEvent_.x && info.y == lastMouseEvent_.y;
    lastMouseEvent_ = info;
    const wxPoint point = ImagePoint(info);
    const bool outside =
        info.outside || point.x < 0 || point.y < 0 || point.x > imageWidth_ || point.y > imageHeight_;
    if (outside) {
        lastMouseEvent_.outside = true;
        UpdateCursor();
        EndDrag(point);
        if (info.zone->HasCapture())
            info.zone->ReleaseMouse();
        return;
    }
    if (!info.zone->HasCapture())
        info.zone->CaptureMouse();
    if (mouser_) {
        if (!samePoint) {
            mouser_->MouseMove(point);
            RefreshWindow(false, false);
        }
    } else {
        UpdatePixelInfo();
        UpdateCursor();
    }
}

void AnalysisView::OnMouseUp(MouseEventInfo& info)
{
    EndDrag(ImagePoint(info));
}

void AnalysisView::OnLeaveWindow(MouseEventInfo& info)
{
    if (!document_)
        return;
    lastMouseEvent_ = info;
    UpdateCursor();
    UpdatePixelInfo();
    EndDrag(ImagePoint(info));
    if (info.zone->HasCapture())
        info.zone->ReleaseMouse();
}

void AnalysisView::UpdateCursor()
{
    AnalysisCanvas* zone = lastMouseEvent_.zone;
    if (!zone || !window_ || !window_->HasZone(zone))
        return;
    std::string name = "Standard";
    if (!lastMouseEvent_.outside && document_ && document_->GetSourceManager()) {
        name = document_->GetSourceManager()->GetCursor(ImagePoint(lastMouseEvent_));
        if (name != "Busy") {
            if (zoomMode_)
                name = "Magnify";
            else if (name.empty())
                name = "Standard";
        }
    }
    const bool captured = zone->HasCapture();
    if (captured)
        zone->ReleaseMouse();
    zone->SetCursor(Resources::ResourceManager::GetCursor(name));
    if (captured)
        zone->CaptureMouse();
}

void AnalysisView::UpdatePixelInfo()
{
    if (lastMouseEvent_.zone && !lastMouseEvent_.outside && document_) {
        const wxPoint point = ImagePoint(lastMouseEvent_);
        SetStatusBarText(Tools::ToWx(document_->GetPixelInfo(point.x, point.y)), PixelField);
    } else {
        SetStatusBarText("", PixelField);
    }
}

void AnalysisView::UpdateStatusBar()
{
    CameraSource* source = document_ ? document_->GetSource() : nullptr;
    if (!source)
        return;
    const SourceStatus::Type status = source->status_;
    if (!(source->type_ & SourceType::Camera)) {
        SetStatusBarText("", RateField);
        if (status == SourceStatus::OK)
            SetStatusBarText("", StatusTextField);
    } else if (status != SourceStatus::OK) {
        SetStatusBarText("", RateField);
        SetStatusBarText(Tools::ToWx(source->GetStatusText(true)), StatusTextField);
    } else {
        SetStatusBarText(
            source->IsActive() ? wxString::Format("%.1f acq/s", source->GetFrameRate()) : wxString(),
            RateField);
        if (source->type_ & SourceType::Video)
            SetStatusBarText(Tools::ToWx(source->GetTimeStamp(false)), StatusTextField);
        else
            SetStatusBarText(source->IsWBOOk() ? wxString() : wxString("White balance correction failed!"),
                             StatusTextField);
    }
    UpdatePixelInfo();
}

void AnalysisView::OnStatusTimer(wxTimerEvent&)
{
    if (window_)
        UpdateStatusBar();
}

void AnalysisView::OnDraw(DrawingInfo& info)
{
    if (!document_)
        return;
    if (document_->GetWidth() != imageWidth_ || document_->GetHeight() != imageHeight_)
        ResizeWindow(true);
    Acquisition::SourceManager* manager = document_->GetSourceManager();
    if (!manager) {
        DrawBackground(info);
        return;
    }
    std::lock_guard guard(manager->GetLock());
    info.zoom_ = zoomFactor_;
    CameraSource* source = manager->GetSource();
    const bool roiShown = source && source->HasWBORoi() &&
                          (SharedDialogs::IsWhiteBalanceDisplayed() || window_->IsWhiteBalanceDisplayed());
    manager->ShowRoi(roiShown);
    Acquisition::DisplayManager* display = manager->GetDisplayManager();
    if (!display || !display->IsImageAvailable()) {
        DrawBackground(info);
    } else {
        if (info.backgroundDrawn_) {
            info.backgroundDrawn_ = false;
            DrawBorders(info);
        }
        if (roiShown)
            DrawRoiMargins(info);
        if (!manager->DrawImage(info))
            DrawBackground(info);
    }
    UpdateStatusBar();
}

void AnalysisView::DrawRoiMargins(DrawingInfo& info)
{
    int zw = GetZoomedPosition(imageWidth_), zh = GetZoomedPosition(imageHeight_);
    const wxSize client = info.zone_->GetClientSize();
    const bool right = client.x > zw;
    const bool bottom = client.y > zh;
    if (right)
        zw += std::min(client.x - zw, 10);
    if (bottom)
        zh += std::min(client.y - zh, 10);
    wxDC& dc = DC(info);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    if (bottom)
        dc.DrawRectangle(0, zh - 10, zw, 10);
    if (right)
        dc.DrawRectangle(zw - 10, 0, 10, zh);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void AnalysisView::DrawBorders(DrawingInfo& info)
{
    const int zw = GetZoomedPosition(imageWidth_), zh = GetZoomedPosition(imageHeight_);
    const wxSize client = info.zone_->GetClientSize();
    wxDC& dc = DC(info);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    if (client.x > zw)
        dc.DrawRectangle(zw - 1, 0, client.x - zw + 1, std::max(client.y, zh));
    if (client.y > zh)
        dc.DrawRectangle(0, zh - 1, std::max(client.x, zw), client.y - zh + 1);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void AnalysisView::DrawBackground(DrawingInfo& info)
{
    if (!document_)
        return;
    if (!info.refreshed_) {
        info.refreshed_ = true;
        RefreshWindow(false, false);
        return;
    }
    const wxSize virtualSize = static_cast<wxScrolledWindow*>(info.zone_)->GetVirtualSize();
    const wxSize client = info.zone_->GetClientSize();
    const wxSize area(std::max(virtualSize.x, client.x), std::max(virtualSize.y, client.y));
    wxDC& dc = DC(info);
    if (!background_ || !background_->IsOk()) {
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(0, 0, area.x, area.y);
    } else {
        info.backgroundDrawn_ = true;
        wxMemoryDC memory(*background_);
        for (int x = 0; x < area.x; x += background_->GetWidth())
            for (int y = 0; y < area.y; y += background_->GetHeight())
                dc.Blit(x, y, background_->GetWidth(), background_->GetHeight(), &memory, 0, 0, wxCOPY);
    }
    DrawText(info);
}

void AnalysisView::DrawText(DrawingInfo& info)
{
    CameraSource* source = document_ ? document_->GetSource() : nullptr;
    if (!source)
        return;
    const std::string text = source->GetStatusText(false);
    if (text.empty())
        return;
    // At the top left of what is visible, also in a scrolled zone.
    const wxPoint origin = static_cast<wxScrolledWindow*>(info.zone_)->CalcUnscrolledPosition(wxPoint(0, 0));
    info.adapter_->SetFont(wxFont(18, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    info.adapter_->SetTextForeground(*wxRED);
    unsigned width = 0, height = 0;
    info.adapter_->GetTextExtent(text, width, height);
    wxDC& dc = DC(info);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(origin.x + 10, origin.y + 10, static_cast<int>(width) + 30,
                     static_cast<int>(height) + 20);
    info.adapter_->DrawText(text, origin.x + 25, origin.y + 20);
}

void AnalysisView::OnActivateView(bool activate, wxView* activated, wxView* deactivated)
{
    if (!activate)
        return;
    wcuDocManager* manager = AppInitializer::GetDocManager();
    const bool changed = manager && manager->SetLastActivatedView(activated);
    // A new view is activated before its document has a source, and again once its window shows it: the
    // shown properties dialog turns to that source then, though the last activated view stays the same.
    if (activated)
        if (auto* document = dynamic_cast<AnalysisDoc*>(activated->GetDocument());
            document && (changed || document->IsPropertiesElsewhere()))
            document->Activate(true);
    if (deactivated && deactivated != activated)
        if (auto* document = dynamic_cast<AnalysisDoc*>(deactivated->GetDocument()))
            document->Activate(false);
}

bool AnalysisView::OnClose(bool deleteWindow)
{
    if (window_)
        window_->ResetDocView();
    if (document_ && !document_->Close())
        return false;
    document_ = nullptr;
    Activate(false);
    if (deleteWindow && window_) {
        window_->Destroy();
        window_ = nullptr;
    }
    return true;
}

wxMenuBar* AnalysisView::GetMenuBar() const
{
    MainFrame* frame = AppInitializer::GetMainFrame();
    return frame ? frame->GetMenuBar() : nullptr;
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
