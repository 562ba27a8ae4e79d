#include "AppDevelopment/Widgets/Pictures.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace {

struct Palette {
    wxColour base;
    wxColour stripe;
    wxColour ring;
    wxColour blade;
    wxColour text;
};

/// An aperture of six blades inside a ring, centred on (cx, cy).
void DrawAperture(wxGraphicsContext& gc, double cx, double cy, double radius, const Palette& colours)
{
    gc.SetPen(wxPen(colours.ring, std::max(2, static_cast<int>(radius / 12))));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius);
    const double inner = radius * 0.82;
    const double opening = radius * 0.30;
    for (int blade = 0; blade < 6; ++blade) {
        const double a = blade * std::numbers::pi / 3;
        const double b = a + std::numbers::pi / 3;
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(cx + opening * std::cos(a), cy + opening * std::sin(a));
        path.AddLineToPoint(cx + inner * std::cos(a + 0.35), cy + inner * std::sin(a + 0.35));
        path.AddArc(cx, cy, inner, a + 0.35, b + 0.35, true);
        path.AddLineToPoint(cx + opening * std::cos(b), cy + opening * std::sin(b));
        path.CloseSubpath();
        gc.SetPen(wxPen(colours.base, 2));
        gc.SetBrush(wxBrush(blade % 2 ? colours.blade : colours.blade.ChangeLightness(112)));
        gc.FillPath(path);
        gc.StrokePath(path);
    }
}

/// Fine diagonal stripes whose period divides the picture, so that tiles meet without a seam.
void DrawStripes(wxGraphicsContext& gc, int width, int height, const wxColour& colour)
{
    constexpr int kPeriod = 16;
    gc.SetPen(wxPen(colour, 1));
    for (int x = -height; x < width + height; x += kPeriod)
        gc.StrokeLine(x, 0, x + height, height);
}

wxBitmap DrawEmblemPicture(int width, int height, const Palette& colours, double radius, double cy,
                           const wxString& title, double titleSize)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colours.base));
    dc.Clear();
    const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    DrawStripes(*gc, width, height, colours.stripe);
    DrawAperture(*gc, width / 2.0, cy, radius, colours);
    if (!title.empty()) {
        gc->SetFont(wxFont(wxFontInfo(titleSize).Family(wxFONTFAMILY_SWISS).Light()), colours.text);
        double w = 0, h = 0;
        gc->GetTextExtent(title, &w, &h);
        gc->DrawText(title, (width - w) / 2, cy + radius + h * 0.4);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

wxBitmap DrawLogoPicture()
{
    const Palette colours{wxColour(40, 48, 62), wxColour(44, 53, 68), wxColour(86, 104, 132),
                          wxColour(64, 80, 104), wxColour(150, 164, 186)};
    return DrawEmblemPicture(512, 384, colours, 72, 160, "Tessacq Studio", 20);
}

wxBitmap DrawBackgroundPicture()
{
    const Palette colours{wxColour(226, 230, 236), wxColour(220, 224, 231), wxColour(200, 207, 218),
                          wxColour(208, 214, 224), wxColour(180, 188, 202)};
    return DrawEmblemPicture(512, 384, colours, 60, 192, "", 0);
}

wxBitmap DrawAboutPicture()
{
    const Palette colours{wxColour(34, 52, 84), wxColour(38, 57, 90), wxColour(120, 150, 196),
                          wxColour(82, 112, 160), wxColour(214, 224, 240)};
    return DrawEmblemPicture(220, 266, colours, 62, 110, "Tessacq", 17);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
