#include "WidgetsBase/wcuMessageDialogCheck.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_CLASS(wcuMessageDialogCheck, wxDialog);

wcuMessageDialogCheck::wcuMessageDialogCheck(wxWindow* parent, const wxString& message, wxWindowID id,
                                             const wxString& caption, const wxPoint& pos, const wxSize& size,
                                             long style)
    : wxDialog(parent, id, caption, pos, size, style)
{
    CreateControls(message);
    FitAndCentre(*this);
}

void wcuMessageDialogCheck::CreateControls(const wxString& message)
{
    auto* text = new wxStaticText(this, wxID_STATIC, wxControl::EscapeMnemonics(message));
    auto* checkBox = new wxCheckBox(this, kCheckBoxId, _("Show this message at startup"));
    checkBox->SetValue(showAtStartup_);
    Bind(wxEVT_CHECKBOX, &wcuMessageDialogCheck::OnCkShowatstartup, this, kCheckBoxId);

    auto* yes = new wxButton(this, wxID_OK, _("Yes"));
    yes->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(yes, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("No")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    sizer->Add(checkBox, 0, wxALL, kBorder);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    SetSizer(sizer);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
