#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// A dialog around one notebook.
class ControlPanel : public wxDialog, public WindowResources {
public:
    static constexpr wxWindowID kNotebookId = 20001;

    ControlPanel() = default;
    ControlPanel(wxWindow* parent, wxWindowID id, const wxString& caption,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);

protected:
    virtual void PanelHasChanged(wxNotebookEvent& event) { event.Skip(); }
    /// An override may veto the change.
    virtual void PanelIsChanging(wxNotebookEvent& event) { event.Skip(); }

    wxBoxSizer* mainSizer_ = nullptr;
    wxNotebook* notebook_ = nullptr;

private:
    void CreateControls();
    void OnPanelChanged(wxNotebookEvent& event) { PanelHasChanged(event); }
    void OnPanelChanging(wxNotebookEvent& event) { PanelIsChanging(event); }

    wxDECLARE_DYNAMIC_CLASS(ControlPanel);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
