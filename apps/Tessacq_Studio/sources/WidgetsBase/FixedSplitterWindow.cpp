#include "WidgetsBase/FixedSplitterWindow.h"

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_CLASS(FixedSplitterWindow, wxSplitterWindow);

FixedSplitterWindow::FixedSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxSplitterWindow(parent, id, pos, size, style, "splitter")
{
    for (const auto& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
          wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
          wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &FixedSplitterWindow::OnMouseEvent, this);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
