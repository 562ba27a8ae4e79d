#include "WidgetsBase/FillStyle.h"

#include "Tools/Text.h"

#include <wx/brush.h>
#include <wx/font.h>

#include <array>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

/// Draws `strip` `count` times, moving it by `advance`, in colours that stop one step short of `to`.
void DrawGradient(wxDC& dc, wxRect strip, const wxPoint& advance, int count, const wxColour& from,
                  const wxColour& to)
{
    using Channels = std::array<double, 3>;
    const auto channelsOf = [](const wxColour& colour) {
        return Channels{1.0 * colour.Red(), 1.0 * colour.Green(), 1.0 * colour.Blue()};
    };
    const auto level = [](double channel) { return static_cast<unsigned char>(static_cast<int>(channel)); };

    const Channels start = channelsOf(from);
    const Channels end = channelsOf(to);
    Channels current = start;
    for (int i = 0; i < count; ++i) {
        dc.SetBrush(wxBrush(wxColour(level(current[0]), level(current[1]), level(current[2]))));
        dc.DrawRectangle(strip);
        strip.Offset(advance);
        for (std::size_t channel = 0; channel < current.size(); ++channel)
            current[channel] += (end[channel] - start[channel]) / count;
    }
}

} // namespace

const SelectionStyle SelectionStyle::m_selected(BackgroundFill::VerticalGradient, {255, 155, 85},
                                                {255, 235, 220});
const SelectionStyle SelectionStyle::m_over(BackgroundFill::VerticalGradient, {250, 200, 110},
                                            {250, 230, 205});

SelectionStyle::SelectionStyle() : SelectionStyle(BackgroundFill::NoFill, *wxWHITE, *wxWHITE)
{
    borderPen = *wxBLACK_PEN;
    textColour = *wxBLACK;
}

SelectionStyle::SelectionStyle(BackgroundFill::Type type, const wxColour& first, const wxColour& second)
    : fillType(type), firstColour(first), secondColour(second)
{
}

void FillStyle::UseSelectionStyle(const SelectionStyle& style)
{
    borderPen = style.borderPen;
    drawBorders = true;
    if (style.fillType != BackgroundFill::NoFill) {
        fillType = style.fillType;
        firstColour = style.firstColour;
        secondColour = style.secondColour;
    }
    if (style.useTextColour) {
        useTextColour = true;
        textColour = style.textColour;
    }
}

void FillStyle::DrawRectangle(wxDC& dc, const wxRect& rect) const
{
    if (fillType == BackgroundFill::NoFill)
        return DrawBorders(dc, rect);
    if (rect.IsEmpty() || fillType < BackgroundFill::NoFill || fillType > BackgroundFill::HorizontalGradient)
        return;

    dc.SetPen(*wxTRANSPARENT_PEN);
    if (fillType == BackgroundFill::Plain)
        DrawPlain(dc, rect);
    else if (fillType == BackgroundFill::VerticalGradient)
        DrawVerticalGradient(dc, rect);
    else
        DrawHorizontalGradient(dc, rect);
    DrawBorders(dc, rect);
    dc.SetPen(wxNullPen);
}

void FillStyle::DrawPlain(wxDC& dc, const wxRect& rect) const
{
    dc.SetBrush(wxBrush(firstColour));
    dc.DrawRectangle(rect);
    dc.SetBrush(wxNullBrush);
}

void FillStyle::DrawVerticalGradient(wxDC& dc, const wxRect& rect) const
{
    DrawGradient(dc, {rect.x, rect.y, rect.width, 1}, {0, 1}, rect.height, secondColour, firstColour);
}

void FillStyle::DrawHorizontalGradient(wxDC& dc, const wxRect& rect) const
{
    DrawGradient(dc, {rect.x, rect.y, 1, rect.height}, {1, 0}, rect.width, firstColour, secondColour);
}

void FillStyle::DrawBorders(wxDC& dc, const wxRect& rect) const
{
    if (drawBorders)
        DrawBorders(dc, rect, borderPen);
}

void FillStyle::DrawBorders(wxDC& dc, const wxRect& rect, const wxPen& pen)
{
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    const wxPoint outline[] = {
        {rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}, {rect.x, rect.y}};
    dc.SetPen(pen);
    dc.DrawLines(std::size(outline), outline);
    dc.SetPen(wxNullPen);
}

void FillStyle::DrawText(wxDC& dc, const wxString& text, int x, int y) const
{
    if (boldText)
        dc.SetFont(dc.GetFont().Bold());
    if (useTextColour)
        dc.SetTextForeground(textColour);
    dc.DrawText(text, x, y);
    if (boldText)
        dc.SetFont(*wxNORMAL_FONT);
    if (useTextColour)
        dc.SetTextForeground(*wxBLACK);
}

void FillStyle::DrawText(wxDC& dc, const std::string& text, int x, int y) const
{
    DrawText(dc, Tools::ToWx(text), x, y);
}

void FillStyle::GetTextExtent(wxDC& dc, const wxString& text, int& width, int& height) const
{
    if (boldText)
        dc.SetFont(dc.GetFont().Bold());
    dc.GetTextExtent(text, &width, &height);
    if (boldText)
        dc.SetFont(*wxNORMAL_FONT);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
