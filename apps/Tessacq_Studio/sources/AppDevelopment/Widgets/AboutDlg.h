#pragma once

#include <wx/dialog.h>

class wxStaticBitmap;
class wxStaticText;

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// The about box: a picture, the name, the version and a notice.
class AboutDlg : public wxDialog {
public:
    AboutDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

private:
    void CreateControls();

    wxStaticBitmap* bitmap_ = nullptr;
    wxStaticText* version_ = nullptr;
    wxStaticText* notice_ = nullptr;

    wxDECLARE_CLASS(AboutDlg);
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
