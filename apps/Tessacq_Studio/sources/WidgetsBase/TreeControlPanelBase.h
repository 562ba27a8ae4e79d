#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// A tree of categories, and beside it one panel that can be exchanged.
class TreeControlPanelBase : public wxPanel, public WindowResources {
public:
    static constexpr wxWindowID kCategoryTreeId = 20201;
    static constexpr wxWindowID kPlaceholderId = 20202;

    TreeControlPanelBase() = default;
    TreeControlPanelBase(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// Remove the old panel first, the placeholder included. The first insertion also fits the parent
    /// window, which must have a sizer.
    void InsertCurrentPanel(wxPanel* panel);
    /// Destroys the current panel at once, if there is one; so do not call it from that panel's own events.
    virtual void RemoveCurrentPanel();

protected:
    virtual void HandleCategorySelection(wxTreeEvent& /*event*/) {}

    wxBoxSizer* panelSizer_ = nullptr;
    wxTreeCtrl* categoryTree_ = nullptr;
    wxPanel* currentPanel_ = nullptr;

private:
    void CreateControls();
    void OnCategorySelected(wxTreeEvent& event) { HandleCategorySelection(event); }

    bool parentFitted_ = false;

    wxDECLARE_DYNAMIC_CLASS(TreeControlPanelBase);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
