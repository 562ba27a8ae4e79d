#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// One line with a label, a path, and a button that picks the path in a file dialog.
class FileBrowsePanel : public wxPanel, public WindowResources {
public:
    static constexpr wxWindowID kPathId = 20003;
    static constexpr wxWindowID kBrowseId = 20004;

    FileBrowsePanel() = default;
    FileBrowsePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// An empty `dir` is the working folder. `wildcard`, `style` and `message` are the file dialog's.
    void Init(const wxString& dir, const wxString& file, const wxString& wildcard, long style,
              const wxString& label, const wxString& message);

    wxString GetPath() const { return path_->GetValue(); }

private:
    void CreateControls();
    void OnBrowse(wxCommandEvent& event);

    wxStaticText* label_ = nullptr;
    wxTextCtrl* path_ = nullptr;
    wxString dialogMessage_;
    wxString wildcard_;
    long dialogStyle_ = wxFD_DEFAULT_STYLE;

    wxDECLARE_DYNAMIC_CLASS(FileBrowsePanel);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
