#pragma once

#include "Tools/ObserverDP.h"

#include <wx/docview.h>

#include <memory>

class wxMenu;
class wxSpinButton;
class wxTextCtrl;

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// The studio's top-level window: menus, tool bar, status bar and a tiled logo. It starts and reopens
/// sources, drives them all at once, tiles their windows, and closing it ends the studio.
class MainFrame : public wxDocParentFrame, public Tools::Observer {
public:
    MainFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
              const wxSize& size, long style);
    ~MainFrame() override;

    /// Shows the frame, then asks about camera files on the first start.
    void ShowMainFrame();
    void ShowCamFileUpdateMsg();
    void RefreshZoomTool();
    void HideAllWindows();
    void TileWindows();
    void DoLiveAll(bool live);

    using Tools::Observer::Update;
    using wxDocParentFrame::Update;
    void Update(Tools::Broadcaster* origin) override { Update(origin, Tools::UpdateType::Refresh); }
    /// Passes the properties dialog's Refresh on to the current view.
    void Update(Tools::Broadcaster* origin, Tools::UpdateType::Type type) override;

    wxTextCtrl* GetZoomText() const { return zoomText_; }
    wxSpinButton* GetZoomSpin() const { return zoomSpin_; }

private:
    void DoCreate();
    /// Lets the window manager show the frame first.
    void WaitUntilMapped();
    void CreateMainFrameToolBar();
    void CreateClientWindow();

    void OnNewSource(wxCommandEvent& event);
    void OnRecentSources(wxCommandEvent& event);
    void OnAllActive(wxCommandEvent& event);
    void OnDisplayType(wxCommandEvent& event);
    void OnBoardInfo(wxCommandEvent& event);
    void OnIOControl(wxCommandEvent& event);
    void OnUpdateCamFiles(wxCommandEvent& event);
    void OnTile(wxCommandEvent& event);
    void OnHelp(wxCommandEvent&) {}
    void OnAutoNavigation(wxCommandEvent&) {}
    void OnAbout(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    /// Sets every live source idle, before the documents are closed one after the other.
    void OnClosing(wxCloseEvent& event);
    void OnHelpWinInit(wxCommandEvent&) {}
    void OnRecentSourcesUI(wxUpdateUIEvent& event);
    void OnSourceItemsUI(wxUpdateUIEvent& event);
    void OnPropertiesUI(wxUpdateUIEvent& event);
    void OnDisplayTypeUI(wxUpdateUIEvent& event);
    void OnZoomUI(wxUpdateUIEvent& event);
    void OnBoardInfoUI(wxUpdateUIEvent& event);
    void OnIOControlUI(wxUpdateUIEvent& event);

    wxTextCtrl* zoomText_ = nullptr;
    wxSpinButton* zoomSpin_ = nullptr;
    int toolBarWidth_ = 0;
    int toolBarHeight_ = 0;
    std::unique_ptr<wxMenu> displayTypeMenu_;

    wxDECLARE_CLASS(MainFrame);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
