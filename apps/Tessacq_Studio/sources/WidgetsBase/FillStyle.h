#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

namespace BackgroundFill {
enum Type : int {
    NoFill = 0,
    Plain = 1,
    VerticalGradient = 2,  ///< from the second colour at the top towards the first
    HorizontalGradient = 3 ///< from the first colour at the left towards the second
};
} // namespace BackgroundFill

/// How an item looks while it is selected or under the mouse.
struct SelectionStyle {
    SelectionStyle();
    /// Leaves the pen and the text colour null.
    SelectionStyle(BackgroundFill::Type type, const wxColour& first, const wxColour& second);

    BackgroundFill::Type fillType;
    wxColour firstColour;
    wxColour secondColour;
    wxPen borderPen;
    bool useTextColour = false;
    wxColour textColour;

    static const SelectionStyle m_selected;
    static const SelectionStyle m_over;
};

/// The background and the text of a bar that the studio draws itself.
struct FillStyle {
    void Reset() { *this = FillStyle(); }
    /// Takes the style's border, and its fill and text colour where it has them.
    void UseSelectionStyle(const SelectionStyle& style);

    /// Fills `rect` and draws its border. A style that fills draws nothing in an empty rectangle.
    void DrawRectangle(wxDC& dc, const wxRect& rect) const;
    void DrawBorders(wxDC& dc, const wxRect& rect) const;
    /// The outline runs one pixel beyond the rectangle's last row and column.
    static void DrawBorders(wxDC& dc, const wxRect& rect, const wxPen& pen);

    // A bold style leaves `dc` with the normal font, and a coloured one with black text.
    void DrawText(wxDC& dc, const wxString& text, int x, int y) const;
    void DrawText(wxDC& dc, const std::string& text, int x, int y) const;
    void GetTextExtent(wxDC& dc, const wxString& text, int& width, int& height) const;

    BackgroundFill::Type fillType = BackgroundFill::NoFill;
    bool drawBorders = true;
    bool boldText = false;
    bool useTextColour = false;
    wxColour firstColour = *wxWHITE;
    wxColour secondColour = *wxWHITE;
    wxColour textColour = *wxBLACK;
    wxPen borderPen = *wxLIGHT_GREY_PEN;

private:
    void DrawPlain(wxDC& dc, const wxRect& rect) const;
    void DrawVerticalGradient(wxDC& dc, const wxRect& rect) const;
    void DrawHorizontalGradient(wxDC& dc, const wxRect& rect) const;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
