#pragma once

#include <wx/splitter.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// A splitter whose sash only the program can move.
class FixedSplitterWindow : public wxSplitterWindow {
public:
    FixedSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxSP_3D);

private:
    /// Swallows the event before the splitter can act on it. The panes get their own.
    void OnMouseEvent(wxMouseEvent&) {}

    wxDECLARE_CLASS(FixedSplitterWindow);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
