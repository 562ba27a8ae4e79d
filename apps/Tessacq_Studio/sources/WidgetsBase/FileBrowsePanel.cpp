#include "WidgetsBase/FileBrowsePanel.h"

#include "WidgetsBase/ChooserDialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_DYNAMIC_CLASS(FileBrowsePanel, wxPanel);

FileBrowsePanel::FileBrowsePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
{
    Create(parent, id, pos, size, style);
}

bool FileBrowsePanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style)
{
    BlockEvents(*this);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    return true;
}

void FileBrowsePanel::CreateControls()
{
    label_ = new wxStaticText(this, wxID_STATIC, _("File :"));
    path_ = new wxTextCtrl(this, kPathId);
    auto* browse = new wxButton(this, kBrowseId, _("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    SetSizeAtLeast(*browse, {30, path_->GetBestSize().y});
    Bind(wxEVT_BUTTON, &FileBrowsePanel::OnBrowse, this, kBrowseId);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    sizer->Add(path_, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    sizer->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    SetSizer(sizer);
}

void FileBrowsePanel::Init(const wxString& dir, const wxString& file, const wxString& wildcard, long style,
                           const wxString& label, const wxString& message)
{
    dialogMessage_ = message;
    wildcard_ = wildcard;
    dialogStyle_ = style;
    label_->SetLabel(label);
    path_->SetValue(wxFileName(dir.empty() ? wxGetCwd() : dir, file).GetFullPath());
    Layout();
}

void FileBrowsePanel::OnBrowse(wxCommandEvent&)
{
    const wxFileName current(path_->GetValue());
    const auto dialog = MakeChooser<wxFileDialog>(this, dialogMessage_, current.GetPath(),
                                                  current.GetFullName(), wildcard_, dialogStyle_);
    if (dialog->ShowModal() == wxID_OK)
        path_->SetValue(dialog->GetPath());
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
