#include "AppDevelopment/Widgets/AnalysisWindow.h"

#include "Acquisition/DisplayManager.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "AppDevelopment/Widgets/AnalysisCanvas.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisView.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/MenuBarFactory.h"
#include "AppDevelopment/Widgets/SidebarPanel.h"
#include "Resources/IconImages.h"
#include "WidgetsBase/FixedSplitterWindow.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Acquisition::DisplayManager;
using Acquisition::DisplayType;
using Acquisition::DrawType;
using WidgetsBase::FixedSplitterWindow;

namespace {

/// Rate, status, size and pixel value; the first field stays empty.
constexpr std::array kStatusWidths{50, 90, 200, 120, -1};
constexpr int kEmptyField = 0, kRateField = 1, kStatusTextField = 2, kSizeField = 3;
/// The longest pixel read-out, with digits as wide as any.
constexpr char kWidestReadOut[] = "Pos=(0000, 0000) RGB=(000,000,000) Y=000";
/// A field's frame and the gaps beside its text.
constexpr int kFieldMarginPx = 16;
constexpr int kSidebarHeight = 800;
/// Room for the fold bar's vertical scroll bar.
constexpr int kSidebarScrollRoom = 16;

/// Narrows `fields` in turn, none below `leastPx`, until `missingPx` is found; answers what is still missing.
int GiveRoom(std::array<int, kStatusWidths.size()>& widths, int missingPx, std::initializer_list<int> fields,
             int leastPx)
{
    for (const int field : fields) {
        const int given = std::clamp(missingPx, 0, std::max(widths[field] - leastPx, 0));
        widths[field] -= given;
        missingPx -= given;
    }
    return missingPx;
}

/// The width that `bar` shares among its fields: its own, less the size grip. It is measured as the room
/// of a single variable field, since the toolkit does not tell it.
int FieldsRoom(wxStatusBar& bar)
{
    std::array<int, kStatusWidths.size()> alone{};
    alone.back() = -1;
    bar.SetStatusWidths(static_cast<int>(alone.size()), alone.data());
    wxRect field;
    bar.GetFieldRect(static_cast<int>(alone.size()) - 1, field);
    return field.width + 2 * bar.GetBorderX();
}

DisplayManager* DisplayOf(AnalysisDoc* document)
{
    Acquisition::SourceManager* manager = document ? document->GetSourceManager() : nullptr;
    return manager ? manager->GetDisplayManager() : nullptr;
}

} // namespace

wxIMPLEMENT_CLASS(AnalysisWindow, wcuDocChildFrame);

wxBEGIN_EVENT_TABLE(AnalysisWindow, wcuDocChildFrame)
    EVT_SIZE(AnalysisWindow::OnSize)
    EVT_CONTEXT_MENU(AnalysisWindow::OnContextMenu)
    EVT_COMMAND(wxID_ANY, KWT_EVT_UPDATE, AnalysisWindow::OnUpdate)
wxEND_EVENT_TABLE()

AnalysisWindow::AnalysisWindow(AnalysisDoc* document, AnalysisView* view, wxFrame* parent, wxWindowID id,
                               const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wcuDocChildFrame(document, view, parent, id, title, pos, size, style, "frame"),
      document_(document),
      view_(view)
{
    SetIcon(wxIcon(Resources::ApplicationIcon_xpm));
    CreateSidebarWindow();
    SetBackgroundColour(*wxWHITE);
    ClearBackground();
    wxStatusBar* bar =
        CreateStatusBar(static_cast<int>(kStatusWidths.size()), wxSTB_DEFAULT_STYLE, 0, "status_line");
    SetStatusWidths(static_cast<int>(kStatusWidths.size()), kStatusWidths.data());
    SetStatusBarPane(-1);
    bar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FitStatusFields();
        event.Skip();
    });
}

AnalysisWindow::~AnalysisWindow()
{
    CleanImageZones();
}

void AnalysisWindow::CreateSidebarWindow()
{
    sidebarHolder_ = new wxSashLayoutWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxNO_BORDER | wxSW_3D | wxCLIP_CHILDREN, "layoutWindow");
    sidebarHolder_->SetAlignment(wxLAYOUT_RIGHT);
    sidebarHolder_->SetOrientation(wxLAYOUT_VERTICAL);
    sidebarHolder_->SetDefaultSize(wxSize(kSidebarWidth, kSidebarHeight));
    sidebarHolder_->SetSashVisible(wxSASH_LEFT, false);
    sidebar_ = new SidebarPanel(sidebarHolder_, this);
    // The holder lays out nothing by itself.
    sidebarHolder_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        sidebar_->SetSize(sidebarHolder_->GetClientSize());
        event.Skip();
    });
}

void AnalysisWindow::InitializeSidebar(Acquisition::SourceManager* manager,
                                       std::vector<Acquisition::Tessacq_Parameter>* primary,
                                       std::vector<Acquisition::Tessacq_Parameter>* whiteBalance)
{
    Acquisition::SourceNode* node = manager ? manager->GetSourceNode() : nullptr;
    sidebar_->CreateControls(node, node, primary, whiteBalance);
    if (view_)
        sidebar_->AddObserverToFoldPanelBar(view_);
    // The width is a minimum: controls that need more get it, and none is cut off.
    shownSidebarWidth_ = std::max(kSidebarWidth, sidebar_->GetBestSize().x + kSidebarScrollRoom);
    if (sidebarWidth_ != 0)
        ShowSidebar(true);
    LayoutWindows();
    // Filling the sidebar fitted it to its content; it takes the holder's room again.
    sidebar_->SetSize(sidebarHolder_->GetClientSize());
    sidebar_->Layout();
}

void AnalysisWindow::ShowSidebar(bool show)
{
    sidebarWidth_ = show ? shownSidebarWidth_ : 0;
    sidebarHolder_->SetDefaultSize(wxSize(sidebarWidth_, kSidebarHeight));
    LayoutWindows();
}

int AnalysisWindow::RetrieveSidebarWidth() const
{
    return sidebarWidth_;
}

bool AnalysisWindow::IsWhiteBalanceDisplayed() const
{
    return IsSidebarDisplayed() && sidebar_->IsWhiteBalanceExpanded();
}

std::vector<DrawType::Type> AnalysisWindow::CurrentDrawTypes() const
{
    DisplayType::Type type = displayType_;
    if (type == 0)
        if (DisplayManager* display = DisplayOf(document_))
            try {
                type = display->GetDefaultDisplayType();
            } catch (const Zendrel::Exception&) {
                // Without a colour format there is nothing to show.
            }
    return DisplayManager::GetDrawTypes(type);
}

void AnalysisWindow::UpdateDisplayArea(DisplayType::Type type)
{
    displayType_ = type;
    if (type == 0)
        if (DisplayManager* display = DisplayOf(document_))
            try {
                displayType_ = display->GetDefaultDisplayType();
            } catch (const Zendrel::Exception&) {
                displayType_ = DisplayType::Color;
            }
    ReCreateImageZones();
}

AnalysisCanvas* AnalysisWindow::AddZone(wxWindow* parent, DrawType::Type type, bool primary)
{
    auto* zone = new AnalysisCanvas(parent, view_, this);
    zone->drawType_ = type;
    zone->primary_ = primary;
    zones_[type] = zone;
    return zone;
}

void AnalysisWindow::ReCreateImageZones()
{
    Freeze();
    CleanImageZones();
    const wxSize client = GetClientSize();
    const std::vector<DrawType::Type> types = DisplayManager::GetDrawTypes(displayType_);
    if (types.size() == 1) {
        AnalysisCanvas* zone = AddZone(this, types[0], true);
        zone->SetSize(0, 0, client.x, client.y);
    } else if (types.size() == 2) {
        mainSplitter_ = new FixedSplitterWindow(this, wxID_ANY, wxPoint(0, 0), client, wxSP_3D);
        AnalysisCanvas* first = AddZone(mainSplitter_, types[0], true);
        AnalysisCanvas* second = AddZone(mainSplitter_, types[1], false);
        if (splitVertically_)
            mainSplitter_->SplitVertically(first, second, 0);
        else
            mainSplitter_->SplitHorizontally(first, second, 0);
    } else if (types.size() == 4) {
        mainSplitter_ = new FixedSplitterWindow(this, wxID_ANY, wxPoint(0, 0), client, wxSP_3D);
        leftSplitter_ = new FixedSplitterWindow(mainSplitter_, wxID_ANY);
        rightSplitter_ = new FixedSplitterWindow(mainSplitter_, wxID_ANY);
        AnalysisCanvas* topLeft = AddZone(leftSplitter_, types[0], true);
        AnalysisCanvas* topRight = AddZone(rightSplitter_, types[1], false);
        AnalysisCanvas* bottomLeft = AddZone(leftSplitter_, types[2], false);
        AnalysisCanvas* bottomRight = AddZone(rightSplitter_, types[3], false);
        mainSplitter_->SplitVertically(leftSplitter_, rightSplitter_, 0);
        leftSplitter_->SplitHorizontally(topLeft, bottomLeft, 0);
        rightSplitter_->SplitHorizontally(topRight, bottomRight, 0);
    }
    LayoutWindows();
    Thaw();
}

void AnalysisWindow::SetSplitterOrientation(bool vertical)
{
    if (vertical == splitVertically_ || zones_.size() != 2 || !mainSplitter_)
        return;
    splitVertically_ = vertical;
    Freeze();
    AnalysisCanvas* first = zones_.begin()->second;
    AnalysisCanvas* second = std::next(zones_.begin())->second;
    mainSplitter_->Unsplit();
    first->Show();
    second->Show();
    if (vertical)
        mainSplitter_->SplitVertically(first, second, 0);
    else
        mainSplitter_->SplitHorizontally(first, second, 0);
    LayoutWindows();
    Refresh(true);
    Thaw();
}

void AnalysisWindow::LayoutWindows()
{
    const wxSize client = GetClientSize();
    const int sidebar = RetrieveSidebarWidth();
    if (mainSplitter_) {
        layout_.LayoutFrame(this, mainSplitter_);
        if (leftSplitter_) {
            mainSplitter_->SetSashPosition((client.x - sidebar) / 2, true);
            leftSplitter_->SetSashPosition(leftSplitter_->GetClientSize().y / 2, true);
            rightSplitter_->SetSashPosition(rightSplitter_->GetClientSize().y / 2, true);
        } else if (mainSplitter_->GetSplitMode() == wxSPLIT_VERTICAL) {
            mainSplitter_->SetSashPosition((client.x - sidebar) / 2, true);
        } else {
            mainSplitter_->SetSashPosition(client.y / 2, true);
        }
        layout_.LayoutFrame(this, mainSplitter_);
    } else if (zones_.size() == 1) {
        layout_.LayoutFrame(this, zones_.begin()->second);
    } else {
        layout_.LayoutFrame(this);
    }
}

void AnalysisWindow::SetScrollbars(int width, int height)
{
    for (auto& [type, zone] : zones_) {
        zone->SetVirtualSize(width, height);
        zone->SetScrollRate(1, 1);
    }
}

void AnalysisWindow::ResizeWindow(int width, int height)
{
    if (zones_.empty())
        return;
    if (width == 0)
        width = 500;
    if (height == 0)
        height = 500;
    if (IsMaximized()) {
        SetScrollbars(width, height);
        return;
    }
    int w = width + RetrieveSidebarWidth() + 14;
    int h = height + 61;
    MainFrame* main = AppInitializer::GetMainFrame();
    const wxSize mainClient = main ? main->GetClientSize() : wxGetDisplaySize();
    const wxPoint origin = main ? main->GetClientAreaOrigin() : wxPoint(0, 0);
    const wxPoint position = GetPosition();
    if (w < mainClient.x - position.x && h < mainClient.y - position.y) {
        const wxSize virtualSize = zones_.begin()->second->GetVirtualSize();
        if (width < virtualSize.x && height < virtualSize.y) {
            SetScrollbars(width, height);
            SetSize(position.x, position.y, w, h, wxSIZE_ALLOW_MINUS_ONE);
        } else {
            SetSize(position.x, position.y, w, h, wxSIZE_ALLOW_MINUS_ONE);
            SetScrollbars(width, height);
        }
        return;
    }
    w = std::min(w, mainClient.x - origin.x);
    h = std::min(h, mainClient.y - origin.y);
    SetSize(0, 0, w, h, wxSIZE_ALLOW_MINUS_ONE);
    SetScrollbars(width, height);
}

void AnalysisWindow::AdjustScrollbars(const wxPoint& point, const wxSize& size)
{
    if (zones_.empty())
        return;
    const wxSize zone = zones_.begin()->second->GetSize();
    auto start = [](int position, int zoneLength, int imageLength) {
        int value = position - zoneLength / 2;
        if (value < 1)
            return 0;
        if (imageLength <= zoneLength / 2 + position)
            value = imageLength - zoneLength;
        return value;
    };
    const int x = start(point.x, zone.x, size.x);
    const int y = start(point.y, zone.y, size.y);
    for (auto& [type, each] : zones_)
        each->Scroll(x, y);
}

wxPoint AnalysisWindow::RetrieveMiddle() const
{
    if (zones_.empty())
        return {0, 0};
    const AnalysisCanvas* zone = zones_.begin()->second;
    const wxSize size = zone->GetSize();
    return zone->CalcUnscrolledPosition(wxPoint(size.x / 2, size.y / 2));
}

void AnalysisWindow::ScrollZones(int x, int y, AnalysisCanvas* origin)
{
    for (auto& [type, zone] : zones_)
        if (zone != origin)
            zone->Scroll(x, y);
}

void AnalysisWindow::Refresh(bool erase)
{
    for (auto& [type, zone] : zones_)
        zone->RefreshCanvas(erase);
}

void AnalysisWindow::ResetBackgroundFlag()
{
    for (auto& [type, zone] : zones_) {
        zone->backgroundDrawn_ = true;
        zone->refreshed_ = false;
    }
}

void AnalysisWindow::ResetDocView()
{
    document_ = nullptr;
    view_ = nullptr;
    for (auto& [type, zone] : zones_)
        zone->ResetView();
}

bool AnalysisWindow::HasZone(const AnalysisCanvas* zone) const
{
    for (const auto& [type, each] : zones_)
        if (each == zone)
            return true;
    return false;
}

void AnalysisWindow::CleanImageZones()
{
    if (mainSplitter_)
        mainSplitter_->Destroy();
    else
        for (auto& [type, zone] : zones_)
            zone->Destroy();
    zones_.clear();
    mainSplitter_ = leftSplitter_ = rightSplitter_ = nullptr;
}

bool AnalysisWindow::Destroy()
{
    if (sidebar_)
        sidebar_->ClearControls();
    return wcuDocChildFrame::Destroy();
}

void AnalysisWindow::DestroyWindow(Tools::Broadcaster* broadcaster)
{
    if (sidebar_ && broadcaster)
        sidebar_->CleanBroadcaster(broadcaster);
    Destroy();
}

void AnalysisWindow::OnSize(wxSizeEvent&)
{
    LayoutWindows();
}

void AnalysisWindow::FitStatusFields()
{
    // A narrow window, as after Tile, gives up the empty field and then the status text before the pixel
    // read-out, which would otherwise be the field left with no room. Each field keeps the room of its own
    // frame: the toolkit redraws a field's text in the field less that frame, and the drawing library
    // refuses a rectangle of negative width there with a complaint.
    wxStatusBar* bar = GetStatusBar();
    std::array widths = kStatusWidths;
    const int frameWidth = 2 * bar->GetBorderX();
    const int readOut = bar->GetTextExtent(kWidestReadOut).x + kFieldMarginPx;
    int missing = readOut - FieldsRoom(*bar);
    for (const int width : widths)
        missing += std::max(width, 0);
    missing = GiveRoom(widths, missing, {kEmptyField, kStatusTextField}, frameWidth);
    // Narrower than the fixed fields, the size and then the rate give way to the read-out's frame.
    GiveRoom(widths, missing - (readOut - frameWidth), {kSizeField, kRateField}, frameWidth);
    SetStatusWidths(static_cast<int>(widths.size()), widths.data());
}

void AnalysisWindow::OnUpdate(wxCommandEvent&)
{
    if (document_)
        document_->HandleUpdate();
}

void AnalysisWindow::OnContextMenu(wxContextMenuEvent& event)
{
    if (!view_ || view_->IsZoomMode())
        return;
    popupMenu_ = std::make_unique<wxMenu>();
    const std::vector<DrawType::Type> drawTypes = CurrentDrawTypes();
    if (drawTypes.size() == 1)
        popupMenu_->Append(ID_Source_SaveImage, "Save Image As...", "Save current image to file");
    else
        popupMenu_->Append(ID_Source_SaveImage, "Save Image As",
                           MenuBarFactory::CreateSaveImageMenu(drawTypes), "Save current image to file");
    popupMenu_->AppendSeparator();
    std::vector<DisplayType::Type> displayTypes;
    if (DisplayManager* display = DisplayOf(document_))
        try {
            displayTypes = display->GetDisplayTypes();
        } catch (const Zendrel::Exception&) {
            // The submenu is then empty but for the split items.
        }
    popupMenu_->Append(ID_View_DisplayType, "Display Type",
                       MenuBarFactory::CreateDisplayTypeMenu(displayTypes), "Choose display type");
    popupMenu_->AppendSeparator();
    popupMenu_->AppendCheckItem(ID_View_PropDialog, "Properties Dialog", "Show properties dialog");
    popupMenu_->AppendCheckItem(ID_View_PropSidebar, "Properties Sidebar", "Show properties sidebar");
    wxPoint position = event.GetPosition();
    if (position.x != -1 && position.y != -1)
        position = ScreenToClient(position);
    else
        position = wxDefaultPosition;
    PopupMenu(popupMenu_.get(), position);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
