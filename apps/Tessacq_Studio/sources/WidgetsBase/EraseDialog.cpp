#include "WidgetsBase/EraseDialog.h"

#include "Tools/Text.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr wxWindowID kDialogId = 10000;
const int kCentred = wxALIGN_CENTER_VERTICAL | wxALL;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(EraseDialog, wxDialog);

ResponseType::Value EraseDialog::ShowDialog(wxWindow* parent, const std::string& message)
{
    EraseDialog dialog(parent, kDialogId, kStudioCaption, wxDefaultPosition, {400, 300},
                       wxCAPTION | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    dialog.message_->SetLabelText(Tools::ToWx(message));
    FitAndCentre(dialog);
    dialog.ShowModal();
    return dialog.response_;
}

EraseDialog::EraseDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool EraseDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    BlockEvents(*this);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    return true;
}

void EraseDialog::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateQuestionRow(), 0, wxEXPAND | wxTOP | wxBOTTOM, kBorder);
    sizer->Add(CreateAnswerRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &EraseDialog::OnResponse, this, wxID_YES);
    Bind(wxEVT_BUTTON, &EraseDialog::OnResponse, this, wxID_NO);
    // Left to itself, the toolkit would press a button for a user who only closed the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndDialog(wxID_CANCEL); });
}

wxSizer* EraseDialog::CreateQuestionRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("warning")), 0, kCentred, kBorder);
    message_ = new wxStaticText(this, wxID_STATIC, _("Static text"));
    row->Add(message_, 0, kCentred, 2 * kBorder);
    return row;
}

wxSizer* EraseDialog::CreateAnswerRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    forAll_ = new wxCheckBox(this, kForAllId, _("&Do this for all remaining conflicts"));
    row->Add(forAll_, 0, kCentred, kBorder);
    row->Add(2 * kBorder, kBorder, 1, kCentred, kBorder);
    row->Add(new wxButton(this, wxID_YES, _("&Yes")), 0, kCentred, kBorder);
    row->Add(new wxButton(this, wxID_NO, _("&No")), 0, kCentred, kBorder);
    return row;
}

void EraseDialog::OnResponse(wxCommandEvent& event)
{
    if (event.GetId() == wxID_YES)
        response_ = forAll_->IsChecked() ? ResponseType::YesToAll : ResponseType::Yes;
    else
        response_ = forAll_->IsChecked() ? ResponseType::NoToAll : ResponseType::No;
    Close();
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
