#pragma once

#include <wx/docview.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// A document's own top-level frame. Its events go to its view (and so to its document) first, then,
/// for commands, to the main frame, and only then to the frame itself. Unlike the toolkit's frame it
/// does not activate its view on every event.
class wcuDocChildFrame : public wxDocChildFrame {
public:
    wcuDocChildFrame(wxDocument* document, wxView* view, wxFrame* parent, wxWindowID id,
                     const wxString& title, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                     const wxString& name = wxFrameNameStr);

protected:
    // The toolkit's frame keeps some events from the document, so the order is decided before it sees them.
    bool TryBefore(wxEvent& event) override;

private:
    void OnMaximize(wxMaximizeEvent&) {}

    wxDECLARE_CLASS(wcuDocChildFrame);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
