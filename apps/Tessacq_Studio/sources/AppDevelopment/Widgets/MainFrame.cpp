#include "AppDevelopment/Widgets/MainFrame.h"

#include "Acquisition/CamFilesUpdateInfo.h"
#include "Acquisition/CameraSource.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/CamFilesUpdateDialog.h"
#include "AppDevelopment/Widgets/AboutDlg.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisView.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/BitmapWindow.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MenuBarFactory.h"
#include "AppDevelopment/Widgets/OpenChannelDLG.h"
#include "AppDevelopment/Widgets/Pictures.h"
#include "AppDevelopment/Widgets/SharedDialogs.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "AppDevelopment/WindowFactory.h"
#include "Environment/UserSettingsFile.h"
#include "Resources/IconCollection.h"
#include "Resources/IconImages.h"
#include "Tools/GlobalOptions.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <gtk/gtk.h>

#include <cmath>
#include <vector>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Acquisition::DisplayManager;

namespace {

struct ToolRow {
    int id;
    const char* label;
    const char* icon;
    const char* tooltip;
    wxItemKind kind;
};

/// Up to the display-type tool, whose pop-up opens where this group ends.
constexpr ToolRow kFirstTools[] = {
    {ID_Source_New, "ID_Source_New", "newcamera", "Create a new source", wxITEM_NORMAL},
    {ID_Source_Recent, "ID_Source_Recent", "camera", "Recent sources", wxITEM_NORMAL},
    {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
    {ID_Source_SetActive, "ID_Source_SetActive", "runanalysis", "Set source active", wxITEM_NORMAL},
    {ID_Source_SetIdle, "ID_Source_SetIdle", "stopanalysis", "Set source idle", wxITEM_NORMAL},
    {ID_Source_Trigger, "ID_Source_Trigger", "flash", "Generate a software trigger", wxITEM_NORMAL},
    {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
    {ID_Source_AllActive, "ID_Source_AllActive", "runall", "Set all sources active", wxITEM_NORMAL},
    {ID_Source_AllIdle, "ID_Source_AllIdle", "stopall", "Set all sources idle", wxITEM_NORMAL},
    {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
    {ID_View_PropDialog, "ID_View_PropDialog", "properties", "Show properties dialog", wxITEM_CHECK},
    {ID_View_PropSidebar, "ID_View_PropSidebar", "sidebar_right", "Show properties sidebar", wxITEM_CHECK},
    {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
};

constexpr ToolRow kZoomTools[] = {
    {ID_View_DisplayType, "ID_View_DisplayType", "displaytype", "Choose display type", wxITEM_NORMAL},
    {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
    {ID_View_Zoom, "ID_View_Zoom", "zoom", "Enable zoom tool", wxITEM_CHECK},
    {ID_View_ActualSize, "ID_View_ActualSize", "unzoom", "Restore to actual size", wxITEM_NORMAL},
};

void AddTools(wxToolBar* toolBar, std::span<const ToolRow> rows)
{
    for (const ToolRow& row : rows) {
        if (row.kind == wxITEM_SEPARATOR)
            toolBar->AddSeparator();
        else
            toolBar->AddTool(row.id, row.label, Resources::IconCollection::RetrieveIcon(row.icon),
                             wxNullBitmap, row.kind, row.tooltip, "");
    }
}

AnalysisDoc* CurrentDocument()
{
    wcuDocManager* manager = AppInitializer::GetDocManager();
    return manager ? dynamic_cast<AnalysisDoc*>(manager->GetCurrentDocument()) : nullptr;
}

AnalysisView* CurrentView()
{
    wcuDocManager* manager = AppInitializer::GetDocManager();
    return manager ? dynamic_cast<AnalysisView*>(manager->GetCurrentView()) : nullptr;
}

bool HasDocuments()
{
    return AppInitializer::GetDocumentCount() > 0;
}

} // namespace

wxIMPLEMENT_CLASS(MainFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(MainFrame, wxDocParentFrame)
    EVT_CLOSE(MainFrame::OnCloseWindow)
    EVT_MENU(ID_Source_New, MainFrame::OnNewSource)
    EVT_MENU(ID_Source_Recent, MainFrame::OnRecentSources)
    EVT_MENU(ID_Source_AllActive, MainFrame::OnAllActive)
    EVT_MENU(ID_Source_AllIdle, MainFrame::OnAllActive)
    EVT_MENU(ID_View_DisplayType, MainFrame::OnDisplayType)
    EVT_MENU(ID_Tools_BoardInfo, MainFrame::OnBoardInfo)
    EVT_MENU(ID_Tools_IOControl, MainFrame::OnIOControl)
    EVT_MENU(ID_Tools_UpdateCamFiles, MainFrame::OnUpdateCamFiles)
    EVT_MENU(ID_Window_Tile, MainFrame::OnTile)
    EVT_MENU(ID_Help_Help, MainFrame::OnHelp)
    EVT_MENU(ID_Help_AutoNavigation, MainFrame::OnAutoNavigation)
    EVT_MENU(ID_Help_About, MainFrame::OnAbout)
    EVT_UPDATE_UI(ID_Source_Recent, MainFrame::OnRecentSourcesUI)
    EVT_UPDATE_UI_RANGE(ID_Source_SetActive, ID_Source_SaveImage, MainFrame::OnSourceItemsUI)
    EVT_UPDATE_UI(ID_Window_Tile, MainFrame::OnSourceItemsUI)
    EVT_UPDATE_UI_RANGE(ID_View_PropDialog, ID_View_PropSidebar, MainFrame::OnPropertiesUI)
    EVT_UPDATE_UI(ID_View_DisplayType, MainFrame::OnDisplayTypeUI)
    EVT_UPDATE_UI_RANGE(ID_View_Zoom, ID_View_ZoomSpin, MainFrame::OnZoomUI)
    EVT_UPDATE_UI(ID_Tools_BoardInfo, MainFrame::OnBoardInfoUI)
    EVT_UPDATE_UI(ID_Tools_IOControl, MainFrame::OnIOControlUI)
    EVT_COMMAND(wxID_ANY, KWT_EVT_HELP_WINDOW_INITIALIZED, MainFrame::OnHelpWinInit)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "frame")
{
    DoCreate();
    // Bound after the document parent frame's own handler, which closes the documents, so run before it.
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClosing, this);
}

void MainFrame::OnClosing(wxCloseEvent& event)
{
    // Together, so that each source does not wait for the last frames of those closed before it.
    std::vector<Acquisition::CameraSource*> sources;
    if (AppInitializer::GetDocManager())
        for (wxObject* each : AppInitializer::GetDocumentsList())
            if (auto* document = dynamic_cast<AnalysisDoc*>(each); document && document->GetSource())
                sources.push_back(document->GetSource());
    Acquisition::CameraSource::SetIdleTogether(sources);
    event.Skip();
}

MainFrame::~MainFrame()
{
    AppInitializer::ForgetMainFrame(this);
}

void MainFrame::DoCreate()
{
    SetIcon(wxIcon(Resources::ApplicationIcon_xpm));
    SetMenuBar(MenuBarFactory::CreateFullMenuBar());
    CreateMainFrameToolBar();
    CreateStatusBar(3, wxSTB_DEFAULT_STYLE, 0, "status_line");
    CreateClientWindow();
}

void MainFrame::CreateMainFrameToolBar()
{
    wxToolBar* toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "toolbar");
    const wxBitmap& reference = Resources::IconCollection::RetrieveIcon("newcamera");
    toolBar->SetToolBitmapSize(reference.GetSize());
    toolBar->SetToolSeparation(10);
    AddTools(toolBar, kFirstTools);
    toolBar->Realize();
    const wxSize best = toolBar->GetBestSize();
    toolBarWidth_ = best.x;
    toolBarHeight_ = best.y;

    AddTools(toolBar, kZoomTools);
    // The theme decides the heights: asked for less than it needs, the tool bar lays out badly.
    zoomText_ = new wxTextCtrl(toolBar, ID_View_ZoomText, "", wxDefaultPosition, wxSize(50, -1),
                               wxTE_READONLY | wxTE_CENTRE | wxBORDER_SIMPLE);
    toolBar->AddControl(zoomText_);
    zoomSpin_ = new wxSpinButton(toolBar, ID_View_ZoomSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL,
                                 "wxSpinButton");
    zoomSpin_->SetRange(-32768, 32767);
    zoomSpin_->SetValue(0);
    toolBar->AddControl(zoomSpin_);
    toolBar->AddSeparator();
    toolBar->AddTool(ID_Window_Tile, "ID_Window_Tile", Resources::IconCollection::RetrieveIcon("windowtile"),
                     wxNullBitmap, wxITEM_NORMAL, "Tile windows", "");
    toolBar->AddSeparator();
    toolBar->Realize();
}

void MainFrame::CreateClientWindow()
{
    new wcuBitmapWindow(this, wxID_ANY, DrawLogoPicture(), wxDefaultPosition, wxDefaultSize, 0, "panel");
}

void MainFrame::ShowMainFrame()
{
    WidgetsBase::AllocateBeforeFirstShow(*this);
    Show(true);
    WaitUntilMapped();
    ShowCamFileUpdateMsg();
}

void MainFrame::WaitUntilMapped()
{
    // A box that comes up before the window manager has placed the frame would end up behind it.
    constexpr int kAttempts = 200;
    for (int attempt = 0; attempt < kAttempts && !gtk_widget_get_mapped(GetHandle()); ++attempt) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    wxTheApp->Yield(true);
}

void MainFrame::ShowCamFileUpdateMsg()
{
    Acquisition::CamFilesUpdateInfo info;
    if (info.GetLastInstalledDate() != Acquisition::CamFilesUpdateInfo::NEVER_UPDATED)
        return;
    WidgetsBase::MessageDialog dialog(this, "Do you want to download the latest Corvex and Vantor CamFiles?",
                                      "Tessacq Studio", wxYES_NO | wxICON_INFORMATION);
    if (dialog.ShowModal() == wxID_NO)
        Acquisition::CamFilesUpdateInfo::InitializeValue();
    else
        Acquisition::Widgets::CamFilesUpdateDialog::StartAutoDownload(this);
}

void MainFrame::RefreshZoomTool()
{
    if (zoomText_)
        zoomText_->Refresh(false);
    if (zoomSpin_)
        zoomSpin_->Refresh(false);
}

void MainFrame::Update(Tools::Broadcaster* origin, Tools::UpdateType::Type type)
{
    if (type != Tools::UpdateType::Refresh)
        return;
    if (AnalysisDoc* document = CurrentDocument())
        if (AnalysisView* view = document->GetAnalysisView())
            view->Update(origin, Tools::UpdateType::Refresh);
}

void MainFrame::OnNewSource(wxCommandEvent&)
{
    Acquisition::SystemConfig::GetInstance();
    Acquisition::CameraSourceCreationInfo info;
    if (SharedDialogs::RunSourceWizard(this, info))
        WindowFactory::CreateWindows(info, true);
}

void MainFrame::OnRecentSources(wxCommandEvent&)
{
    OpenChannelDLG dialog(this, wxID_ANY, "Recently Used Image Sources", wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() == wxID_OK && dialog.GetSelectedChannel() != -1)
        WindowFactory::CreateWindowsFromProject(dialog.GetSelectedChannel());
}

void MainFrame::DoLiveAll(bool live)
{
    if (!AppInitializer::GetDocManager())
        return;
    for (wxObject* each : AppInitializer::GetDocumentsList()) {
        auto* document = dynamic_cast<AnalysisDoc*>(each);
        if (!document)
            continue;
        if (live)
            document->SetActive();
        else
            document->SetIdle();
    }
}

void MainFrame::OnAllActive(wxCommandEvent& event)
{
    DoLiveAll(event.GetId() == ID_Source_AllActive);
}

void MainFrame::OnDisplayType(wxCommandEvent&)
{
    displayTypeMenu_.reset();
    AnalysisDoc* document = CurrentDocument();
    if (!HasDocuments() || !document || !document->GetSourceManager())
        return;
    DisplayManager* display = document->GetSourceManager()->GetDisplayManager();
    try {
        displayTypeMenu_.reset(MenuBarFactory::CreateDisplayTypeMenu(display->GetDisplayTypes()));
    } catch (const Zendrel::Exception&) {
        return;
    }
    PopupMenu(displayTypeMenu_.get(), toolBarWidth_, 0);
}

void MainFrame::OnBoardInfo(wxCommandEvent&)
{
    SharedDialogs::ToggleBoardInfo(this);
}

void MainFrame::OnIOControl(wxCommandEvent&)
{
    SharedDialogs::ToggleIOControl(this);
}

void MainFrame::OnUpdateCamFiles(wxCommandEvent&)
{
    Acquisition::Widgets::CamFilesUpdateDialog::CheckForUpdatesAndDownload(this);
}

void MainFrame::OnTile(wxCommandEvent&)
{
    TileWindows();
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    AboutDlg dialog(this, wxID_ANY, "About Tessacq Studio", wxDefaultPosition, wxDefaultSize,
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.ShowModal();
}

void MainFrame::TileWindows()
{
    const int n = AppInitializer::GetDocumentCount();
    if (n < 1)
        return;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = static_cast<int>(std::ceil(static_cast<double>(n) / cols));
    const wxSize size = GetSize();
    const wxPoint position = GetPosition();
    const int w = (size.x - (10 * cols + 10)) / cols;
    const int h = (size.y - (30 * rows + 80)) / rows;
    int column = 0;
    int rowOffset = 0;
    for (wxObject* each : AppInitializer::GetDocumentsList()) {
        if (column == cols) {
            rowOffset += h + 30;
            column = 0;
        }
        const int x = column * (w + 10) + position.x + 10;
        const int y = rowOffset + position.y + 80;
        if (auto* document = dynamic_cast<AnalysisDoc*>(each))
            if (AnalysisWindow* window = document->GetAnalysisWindow()) {
                window->SetSize(w, h);
                window->Move(x, y);
            }
        ++column;
    }
}

void MainFrame::HideAllWindows()
{
    SharedDialogs::CloseAll();
    if (AppInitializer::GetDocManager())
        for (wxObject* each : AppInitializer::GetDocumentsList())
            if (auto* document = dynamic_cast<AnalysisDoc*>(each))
                if (AnalysisWindow* window = document->GetAnalysisWindow())
                    window->Hide();
    Hide();
}

void MainFrame::OnCloseWindow(wxCloseEvent&)
{
    Tools::GlobalOptions::Exiting = true;
    HideAllWindows();
    if (wxDocManager* manager = AppInitializer::GetDocManager())
        manager->Clear(true);
    Environment::UserSettingsFile::GetInstance()->Close();
    Destroy();
    // Every window is hidden now, so no event would bring the idle time that deletes them.
    wxWakeUpIdle();
}

void MainFrame::OnRecentSourcesUI(wxUpdateUIEvent& event)
{
    event.Enable(Environment::UserSettingsFile::GetInstance()->HasSources());
}

void MainFrame::OnSourceItemsUI(wxUpdateUIEvent& event)
{
    AnalysisDoc* document = HasDocuments() ? CurrentDocument() : nullptr;
    Acquisition::CameraSource* source = document ? document->GetSource() : nullptr;
    bool enabled = false;
    switch (event.GetId()) {
    case ID_Source_SetActive: enabled = source && !document->IsActive(); break;
    // Set Idle also gives a wait for the grabber up.
    case ID_Source_SetIdle:
        enabled = source && (source->IsWaitingForGrabber() || document->IsActive());
        break;
    case ID_Source_Trigger: enabled = source && source->IsSoftTrigEnabled(); break;
    case ID_Source_SaveImage: enabled = source && document->GetSourceManager()->IsImageSavable(); break;
    default: enabled = source != nullptr; break;
    }
    event.Enable(enabled);
}

void MainFrame::OnPropertiesUI(wxUpdateUIEvent& event)
{
    AnalysisDoc* document = CurrentDocument();
    event.Enable(document != nullptr);
    if (!document) {
        event.Check(false);
        return;
    }
    if (event.GetId() == ID_View_PropDialog) {
        event.Check(SharedDialogs::IsPropertiesDisplayed());
    } else {
        AnalysisWindow* window = document->GetAnalysisWindow();
        event.Check(window && window->IsSidebarDisplayed());
    }
}

void MainFrame::OnDisplayTypeUI(wxUpdateUIEvent& event)
{
    AnalysisDoc* document = CurrentDocument();
    bool enabled = false;
    if (document && !document->IsActive() && document->GetSourceManager())
        try {
            DisplayManager* display = document->GetSourceManager()->GetDisplayManager();
            enabled = display && display->HasSeveralDisplayTypes();
        } catch (const Zendrel::Exception&) {
            // A source without a colour format offers no choice.
        }
    event.Enable(enabled);
}

void MainFrame::OnZoomUI(wxUpdateUIEvent& event)
{
    AnalysisView* view = CurrentView();
    switch (event.GetId()) {
    case ID_View_Zoom:
        event.Enable(view != nullptr);
        event.Check(view && view->IsZoomMode());
        break;
    case ID_View_ActualSize: event.Enable(view && view->GetZoomLevel() != 0); break;
    case ID_View_ZoomText:
        event.Enable(view != nullptr);
        event.SetText(view ? view->GetZoomInfo() : wxString());
        break;
    default: event.Enable(view != nullptr); break;
    }
}

void MainFrame::OnBoardInfoUI(wxUpdateUIEvent& event)
{
    event.Check(SharedDialogs::IsBoardInfoDisplayed());
}

void MainFrame::OnIOControlUI(wxUpdateUIEvent& event)
{
    event.Check(SharedDialogs::IsIOControlDisplayed());
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
