#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/dialog.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// A question that the user can ask not to see again. ShowModal answers wxID_OK for Yes and
/// wxID_CANCEL for No.
class wcuMessageDialogCheck : public wxDialog, public WindowResources {
public:
    static constexpr wxWindowID kCheckBoxId = 10001;

    wcuMessageDialogCheck(wxWindow* parent, const wxString& message, wxWindowID id = wxID_ANY,
                          const wxString& caption = kStudioCaption, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    bool ShowAtStartup() const { return showAtStartup_; }

private:
    void CreateControls(const wxString& message);
    void OnCkShowatstartup(wxCommandEvent& event) { showAtStartup_ = event.IsChecked(); }

    bool showAtStartup_ = true;

    wxDECLARE_CLASS(wcuMessageDialogCheck);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
