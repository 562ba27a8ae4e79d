#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

namespace ResponseType {
enum Value { Yes = 0, YesToAll = 1, No = 2, NoToAll = 3, NoResponse = 4 };
}

/// Asks whether something that exists may be overwritten.
class EraseDialog : public wxDialog, public IconResources {
public:
    static constexpr wxWindowID kForAllId = 10005;

    /// Asks once and remembers nothing: after an answer "to all", the caller stops asking.
    static ResponseType::Value ShowDialog(wxWindow* parent, const std::string& message);

    EraseDialog() = default;
    EraseDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

private:
    void CreateControls();
    wxSizer* CreateQuestionRow();
    wxSizer* CreateAnswerRow();
    void OnResponse(wxCommandEvent& event);

    wxStaticText* message_ = nullptr;
    wxCheckBox* forAll_ = nullptr;
    ResponseType::Value response_ = ResponseType::NoResponse;

    wxDECLARE_DYNAMIC_CLASS(EraseDialog);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
