#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <memory>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// Tiles one picture over its whole client area.
class wcuBitmapWindow : public wxWindow {
public:
    /// Always sunken. An invalid bitmap paints nothing.
    wcuBitmapWindow(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0, const wxString& name = "panel");

private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<wxBitmap> bitmap_;

    wxDECLARE_CLASS(wcuBitmapWindow);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
