#include "AppDevelopment/Widgets/ProjectFilenameDLG.h"

#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace {

enum : int { ID_Name = 10001, ID_Location = 10002, ID_Browse = 10003 };

void Refuse(wxWindow* parent, const wxString& text)
{
    WidgetsBase::ShowMessage(parent, text, wxOK | wxICON_WARNING | wxCENTRE);
}

} // namespace

wxIMPLEMENT_CLASS(ProjectFilenameDLG, wxDialog);

wxBEGIN_EVENT_TABLE(ProjectFilenameDLG, wxDialog)
    EVT_BUTTON(wxID_OK, ProjectFilenameDLG::OnOk)
    EVT_BUTTON(ID_Browse, ProjectFilenameDLG::OnBrowse)
wxEND_EVENT_TABLE()

ProjectFilenameDLG::ProjectFilenameDLG(wxWindow* parent, wxWindowID id, const wxString& caption,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, caption, pos, size, style)
{
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre();
}

void ProjectFilenameDLG::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, "Project name :"), 0, wxALL, 5);
    name_ = new wxTextCtrl(this, ID_Name, "", wxDefaultPosition, wxSize(300, -1));
    top->Add(name_, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, "Location :"), 0, wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    location_ = new wxTextCtrl(this, ID_Location, "", wxDefaultPosition, wxSize(300, -1));
    row->Add(location_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(this, ID_Browse, "Browse"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
}

void ProjectFilenameDLG::InitControls(const wxString& name, const wxString& location)
{
    name_->SetValue(name);
    location_->SetValue(location);
}

wxString ProjectFilenameDLG::GetProjectName() const
{
    return name_->GetValue();
}

wxString ProjectFilenameDLG::GetProjectLocation() const
{
    return location_->GetValue();
}

bool ProjectFilenameDLG::ContainsForbiddenChars(const wxString& text, bool isLocation)
{
    const wxString forbidden = isLocation ? "*?\"<>|" : "/:*?\"<>|";
    return text.find_first_of(forbidden) != wxString::npos;
}

bool ProjectFilenameDLG::CreateFullPathDir(const wxString& path, wxString& error)
{
    const wxFileName name = wxFileName::DirName(path);
    const wxArrayString folders = name.GetDirs();
    if (!folders.empty() && !wxDirExists(name.GetVolume() + "/" + folders[0])) {
        error = "The specified root directory does not exist !";
        return false;
    }
    if (!wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        error = "The project folder could not be created !";
        return false;
    }
    return true;
}

void ProjectFilenameDLG::OnOk(wxCommandEvent&)
{
    const wxString name = GetProjectName();
    const wxString location = GetProjectLocation();
    if (ContainsForbiddenChars(name, false) || ContainsForbiddenChars(location, true))
        return Refuse(
            this, "The chosen project name contains forbidden characters. Please choose a different name.");
    const wxString folder = location + "/" + name;
    if (wxDirExists(folder))
        return Refuse(this, "This project already exists. Please choose a different name or location.");
    if (wxDirExists(location) && !wxFindFirstFile(location + "/*.zsp", wxFILE).empty())
        return Refuse(this,
                      "The chosen project location already contains an Imavio Studio project file. "
                      "Please choose a different location.");
    if (wxString error; !CreateFullPathDir(folder, error))
        return Refuse(this, error);
    EndModal(wxID_OK);
}

void ProjectFilenameDLG::OnBrowse(wxCommandEvent&)
{
    const auto dialog =
        WidgetsBase::MakeChooser<wxDirDialog>(this, "Choose a location", location_->GetValue());
    if (dialog->ShowModal() == wxID_OK)
        location_->SetValue(dialog->GetPath());
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
