#include "Acquisition/Widgets/SourceWizardPictures.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <iterator>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

const wxColour kDeepBlue(16, 42, 84);
const wxColour kSeaBlue(38, 110, 160);
const wxColour kPale(232, 240, 248);
const wxColour kBody(58, 62, 70);
const wxColour kBodyEdge(24, 26, 30);
const wxColour kLensGlass(90, 170, 220);
const wxColour kBoardGreen(28, 120, 72);
const wxColour kGold(222, 184, 72);

/// A camera seen from the side, `x`, `y` its top left corner, `scale` 1 for about 100 by 70 pixels.
void DrawCamera(wxDC& dc, int x, int y, double scale)
{
    const auto s = [scale](int length) { return static_cast<int>(length * scale); };
    dc.SetPen(wxPen(kBodyEdge, 2));
    dc.SetBrush(wxBrush(kBody));
    dc.DrawRoundedRectangle(x, y + s(10), s(70), s(50), s(6));
    dc.DrawRectangle(x + s(70), y + s(18), s(14), s(34));
    dc.DrawRectangle(x + s(84), y + s(12), s(16), s(46));
    dc.SetBrush(wxBrush(kLensGlass));
    dc.DrawEllipse(x + s(88), y + s(20), s(9), s(30));
    dc.SetBrush(wxBrush(*wxRED));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawCircle(x + s(12), y + s(20), std::max(2, s(4)));
}

/// A frame-grabber board with its connector at the top, `x`, `y` its top left corner.
void DrawBoard(wxDC& dc, int x, int y)
{
    dc.SetPen(wxPen(kBodyEdge, 1));
    dc.SetBrush(wxBrush(kBoardGreen));
    dc.DrawRectangle(x, y, 96, 64);
    dc.SetBrush(wxBrush(kBody));
    dc.DrawRectangle(x + 22, y + 18, 30, 26);
    dc.DrawRectangle(x + 60, y + 22, 20, 14);
    dc.SetBrush(wxBrush(kGold));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int pin = 0; pin < 11; ++pin)
        dc.DrawRectangle(x + 6 + pin * 8, y + 64, 5, 8);
    dc.SetBrush(wxBrush(wxColour(190, 190, 196)));
    dc.DrawRectangle(x + 34, y - 10, 28, 10);
}

} // namespace

wxBitmap DrawSourceWizardLeft()
{
    wxBitmap picture(kSourceWizardLeftWidth, kSourceWizardLeftHeight, 24);
    wxMemoryDC dc(picture);
    const wxRect all(0, 0, kSourceWizardLeftWidth, kSourceWizardLeftHeight);
    dc.GradientFillLinear(all, kSeaBlue, kDeepBlue, wxSOUTH);

    // A faint grid of pixels behind the pictures.
    dc.SetPen(wxPen(wxColour(255, 255, 255, 40), 1));
    for (int x = 8; x < all.width; x += 16)
        dc.DrawLine(x, 0, x, all.height);
    for (int y = 8; y < all.height; y += 16)
        dc.DrawLine(0, y, all.width, y);

    DrawCamera(dc, 26, 40, 1.0);
    // The cable from the camera's back down to the board's connector.
    dc.SetPen(wxPen(wxColour(20, 20, 20), 5));
    wxPoint cable[] = {{32, 100}, {20, 170}, {120, 200}, {79, 262}};
    dc.DrawSpline(static_cast<int>(std::size(cable)), cable);
    DrawBoard(dc, 31, 272);

    dc.SelectObject(wxNullBitmap);
    return picture;
}

wxBitmap DrawSourceWizardTop()
{
    wxBitmap picture(kSourceWizardTopWidth, kSourceWizardTopHeight, 24);
    wxMemoryDC dc(picture);
    const wxRect all(0, 0, kSourceWizardTopWidth, kSourceWizardTopHeight);
    dc.GradientFillLinear(all, kPale, *wxWHITE, wxEAST);
    dc.SetPen(wxPen(kSeaBlue, 3));
    dc.DrawLine(0, all.height - 2, all.width, all.height - 2);

    DrawCamera(dc, 14, 22, 0.8);
    wxFont title = wxFontInfo(18).Bold();
    dc.SetFont(title);
    dc.SetTextForeground(kDeepBlue);
    dc.DrawText("New image source", 120, 26);
    dc.SetFont(wxFontInfo(10));
    dc.SetTextForeground(kBody);
    dc.DrawText("Camera, camera file and frame-grabber", 122, 62);

    dc.SelectObject(wxNullBitmap);
    return picture;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
