#include "AppDevelopment/Widgets/wcuDocChildFrame.h"

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

wxIMPLEMENT_CLASS(wcuDocChildFrame, wxDocChildFrame);

wxBEGIN_EVENT_TABLE(wcuDocChildFrame, wxDocChildFrame)
    EVT_MAXIMIZE(wcuDocChildFrame::OnMaximize)
wxEND_EVENT_TABLE()

wcuDocChildFrame::wcuDocChildFrame(wxDocument* document, wxView* view, wxFrame* parent, wxWindowID id,
                                   const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& name)
    : wxDocChildFrame(document, view, parent, id, title, pos, size, style, name)
{
}

bool wcuDocChildFrame::TryBefore(wxEvent& event)
{
    if (wxView* view = GetView(); view && view->ProcessEventLocally(event))
        return true;
    if (event.IsCommandEvent() && GetParent() && GetParent()->GetEventHandler()->ProcessEventLocally(event))
        return true;
    return wxFrame::TryBefore(event);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
