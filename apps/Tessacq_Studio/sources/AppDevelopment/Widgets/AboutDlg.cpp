#include "AppDevelopment/Widgets/AboutDlg.h"

#include "AppDevelopment/Widgets/Pictures.h"
#include "Environment/Configuration.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace {

constexpr char kAboutPictureName[] = "../../Resources/AboutBox.xpm";
constexpr char kNotice[] = "Image acquisition for frame-grabber boards.";

} // namespace

wxIMPLEMENT_CLASS(AboutDlg, wxDialog);

AboutDlg::AboutDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

void AboutDlg::CreateControls()
{
    SetBackgroundColour(*wxWHITE);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(top);
    bitmap_ = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource(kAboutPictureName), wxDefaultPosition,
                                 wxSize(220, 266));
    top->Add(bitmap_, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 1, wxEXPAND | wxALL, 5);

    const wxFont title(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    const wxFont text(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    column->AddSpacer(20);
    auto* name = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Tessacq Studio"));
    name->SetFont(title);
    column->Add(name, 0, wxALL, 5);

    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Version"));
    label->SetFont(text);
    versionRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    version_ = new wxStaticText(this, wxID_STATIC, "0.0.0.0");
    version_->SetFont(text);
    versionRow->Add(version_, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(versionRow, 0, wxALL, 10);

    notice_ = new wxStaticText(this, wxID_STATIC, "");
    notice_->SetFont(text);
    column->Add(notice_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    column->AddStretchSpacer(1);
    column->Add(new wxButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALIGN_RIGHT | wxALL, 5);

    version_->SetLabel(Environment::kStudioVersion);
    notice_->SetLabel(kNotice);
}

wxBitmap AboutDlg::GetBitmapResource(const wxString& name)
{
    return name == kAboutPictureName ? DrawAboutPicture() : wxNullBitmap;
}

wxIcon AboutDlg::GetIconResource(const wxString&)
{
    return wxNullIcon;
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
