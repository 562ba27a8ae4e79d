#pragma once

#include <wx/dialog.h>

class wxTextCtrl;

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// Asks for the name and the folder of a new project, and makes the project's folder.
class ProjectFilenameDLG : public wxDialog {
public:
    ProjectFilenameDLG(wxWindow* parent, wxWindowID id, const wxString& caption,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxCAPTION | wxSYSTEM_MENU);

    void InitControls(const wxString& name, const wxString& location);
    wxString GetProjectName() const;
    wxString GetProjectLocation() const;

    /// A name may hold none of / : * ? " < > |, a location none but / and :.
    static bool ContainsForbiddenChars(const wxString& text, bool isLocation);
    /// Makes the folder and those above it. On false `error` says why.
    static bool CreateFullPathDir(const wxString& path, wxString& error);

private:
    void CreateControls();
    void OnOk(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* location_ = nullptr;

    wxDECLARE_CLASS(ProjectFilenameDLG);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
