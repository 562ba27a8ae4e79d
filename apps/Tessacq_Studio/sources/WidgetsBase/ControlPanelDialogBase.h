#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// The frame of a properties dialog: a row of categories, a switch between the normal and the expert
/// view, and below them one panel that can be exchanged.
class ControlPanelDialogBase : public wxDialog, public IconResources {
public:
    static constexpr wxWindowID kViewSwitchId = 20103;
    static constexpr wxWindowID kPlaceholderId = 20104;
    static constexpr wxWindowID kCategoryListId = 20105;

    ControlPanelDialogBase() = default;
    ControlPanelDialogBase(wxWindow* parent, wxWindowID id, const wxString& caption,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = wxDEFAULT_DIALOG_STYLE);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);

    /// Remove the old panel first, the placeholder included, and lay the dialog out afterwards.
    void InsertMainPanel(wxPanel* panel);
    /// Destroys the main panel at once, if there is one; so do not call it from that panel's own events.
    virtual void RemoveMainPanel();

protected:
    /// The view switch was pressed.
    virtual void HandleOnAllSettings(wxCommandEvent& /*event*/) {}
    /// For a subclass that has a help control.
    virtual void HandleOnHelp(wxCommandEvent& /*event*/) {}

    wxListView* categoryList_ = nullptr;
    wxBitmapButton* viewSwitch_ = nullptr;
    wxBoxSizer* mainPanelSizer_ = nullptr;
    wxPanel* mainPanel_ = nullptr;

private:
    void CreateControls();
    wxSizer* CreateTopRow();
    void OnAllsettings(wxCommandEvent& event) { HandleOnAllSettings(event); }

    wxDECLARE_DYNAMIC_CLASS(ControlPanelDialogBase);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
