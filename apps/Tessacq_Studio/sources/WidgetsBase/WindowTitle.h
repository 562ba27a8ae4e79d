#pragma once

#include "WidgetsBase/FillStyle.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

namespace ClickedArea {
enum Type { NoArea = 0, CloseCross = 5 };
}

class CloseWindowHandler {
public:
    /// May destroy the title bar that calls it.
    virtual void HandleClose() = 0;

protected:
    ~CloseWindowHandler() = default;
};

/// The thin title bar of a side window, with a close cross at its right end.
class WindowTitle : public wxPanel {
public:
    /// `handler` is borrowed and may be null.
    WindowTitle(wxWindow* parent, std::string title, const FillStyle& style, CloseWindowHandler* handler);

    void SetTitle(const std::string& title);
    virtual void HandleClose();

    /// Leaves `rect` alone for an area that has none.
    void RetrieveIconRectangle(ClickedArea::Type area, wxRect& rect) const;
    ClickedArea::Type GetClickedArea(const wxPoint& point) const;

    /// The title, or as much of it as about fits, followed by "...".
    wxString RetrieveTextToDisplay(wxDC& dc) const;
    void Draw(wxDC& dc) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    /// The width kept free for the cross at the right end.
    int CrossRoom() const;

    CloseWindowHandler* const handler_;
    const FillStyle style_;
    const wxBitmap cross_;
    std::string title_;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
