#include "WidgetsBase/WindowTitle.h"

#include "Resources/IconCollection.h"
#include "Tools/Text.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <utility>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr int kMargin = 5;
constexpr int kTextTop = 4;
/// How far left of the cross and above it a click still counts.
constexpr int kClickSlack = 3;
constexpr std::string_view kEllipsis = "...";

} // namespace

WindowTitle::WindowTitle(wxWindow* parent, std::string title, const FillStyle& style,
                         CloseWindowHandler* handler)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      handler_(handler),
      style_(style),
      cross_(Resources::IconCollection::RetrieveIcon("closecross", Resources::IconState::Normal)),
      title_(std::move(title))
{
    wxSize size = cross_.GetSize() + wxSize(2 * kMargin, 2 * kMargin);
    size.IncTo({0, kTextTop + GetCharHeight()});
    SetInitialSize(size);

    Bind(wxEVT_PAINT, &WindowTitle::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &WindowTitle::OnLeftDown, this);
}

void WindowTitle::SetTitle(const std::string& title)
{
    title_ = title;
    Refresh();
}

void WindowTitle::HandleClose()
{
    if (handler_)
        handler_->HandleClose();
}

void WindowTitle::RetrieveIconRectangle(ClickedArea::Type area, wxRect& rect) const
{
    if (area == ClickedArea::CloseCross) {
        rect = {GetSize().x - CrossRoom() - kClickSlack, kMargin - kClickSlack, CrossRoom(),
                cross_.GetHeight() + kMargin};
    }
}

ClickedArea::Type WindowTitle::GetClickedArea(const wxPoint& point) const
{
    wxRect cross;
    RetrieveIconRectangle(ClickedArea::CloseCross, cross);
    return cross.Contains(point) ? ClickedArea::CloseCross : ClickedArea::NoArea;
}

wxString WindowTitle::RetrieveTextToDisplay(wxDC& dc) const
{
    const wxString title = Tools::ToWx(title_);
    int width = 0;
    int height = 0;
    style_.GetTextExtent(dc, title, width, height);
    const int available = GetSize().x - 2 * kMargin - CrossRoom();
    if (available >= width || width == 0)
        return title;

    // An estimate that takes all characters to be equally wide.
    const double fitting = static_cast<double>(title.length()) * available / width - kEllipsis.size();
    return title.Left(static_cast<std::size_t>(std::max(fitting, 1.0))) + kEllipsis.data();
}

void WindowTitle::Draw(wxDC& dc) const
{
    dc.SetFont(*wxNORMAL_FONT);
    style_.DrawRectangle(dc, wxRect(GetSize()));
    style_.DrawText(dc, RetrieveTextToDisplay(dc), kMargin, kTextTop);
    dc.DrawBitmap(cross_, GetSize().x - CrossRoom(), kMargin, true);
}

void WindowTitle::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}

void WindowTitle::OnLeftDown(wxMouseEvent& event)
{
    if (GetClickedArea(event.GetPosition()) == ClickedArea::CloseCross)
        HandleClose();
}

int WindowTitle::CrossRoom() const
{
    return cross_.GetWidth() + kMargin;
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
