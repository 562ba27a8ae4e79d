#include "AppDevelopment/Widgets/FoldPanelBar.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace {

constexpr int kCaptionHeightPx = 22;
constexpr int kTriangleSizePx = 8;

} // namespace

/// A caption with a triangle that points right while folded and down while open.
class FoldPanelItem::CaptionBar : public wxPanel {
public:
    explicit CaptionBar(FoldPanelItem* item)
        : wxPanel(item, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeightPx), wxNO_BORDER), item_(item)
    {
        SetMinSize(wxSize(-1, kCaptionHeightPx));
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CaptionBar::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { item_->OnCaptionClicked(); });
        SetCursor(wxCursor(wxCURSOR_HAND));
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.GradientFillLinear(wxRect(size), wxColour(214, 222, 236), wxColour(176, 190, 214), wxSOUTH);
        dc.SetPen(wxPen(wxColour(140, 150, 170)));
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
        const int top = (size.y - kTriangleSizePx) / 2;
        dc.SetBrush(wxBrush(wxColour(40, 50, 70)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (item_->IsExpanded()) {
            const wxPoint points[] = {{6, top + 1},
                                      {6 + kTriangleSizePx, top + 1},
                                      {6 + kTriangleSizePx / 2, top + kTriangleSizePx - 1}};
            dc.DrawPolygon(3, points);
        } else {
            const wxPoint points[] = {{7, top},
                                      {7, top + kTriangleSizePx},
                                      {7 + kTriangleSizePx / 2 + 1, top + kTriangleSizePx / 2}};
            dc.DrawPolygon(3, points);
        }
        wxFont font = GetFont();
        font.MakeBold();
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(20, 28, 44));
        const wxSize text = dc.GetTextExtent(item_->GetCaption());
        dc.DrawText(item_->GetCaption(), 10 + kTriangleSizePx, (size.y - text.y) / 2);
    }

    FoldPanelItem* const item_;
};

FoldPanelItem::FoldPanelItem(FoldPanelBar* bar, const wxString& caption, bool collapsed)
    : wxPanel(bar, wxID_ANY), bar_(bar), caption_(caption), expanded_(!collapsed)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    captionBar_ = new CaptionBar(this);
    sizer->Add(captionBar_, 0, wxEXPAND);
    content_ = new wxPanel(this, wxID_ANY);
    contentSizer_ = new wxBoxSizer(wxVERTICAL);
    content_->SetSizer(contentSizer_);
    sizer->Add(content_, 0, wxEXPAND);
    content_->Show(expanded_);
    SetSizer(sizer);
}

void FoldPanelItem::AddWindow(wxWindow* window, int spacing, int leftSpacing, int rightSpacing)
{
    contentSizer_->AddSpacer(spacing);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(leftSpacing);
    row->Add(window, 1, wxEXPAND);
    row->AddSpacer(rightSpacing);
    contentSizer_->Add(row, 0, wxEXPAND);
    contentSizer_->AddSpacer(spacing);
    bar_->RefreshPanelsFrom(this);
}

void FoldPanelItem::SetExpanded(bool expanded)
{
    expanded_ = expanded;
    content_->Show(expanded);
    captionBar_->Refresh();
    bar_->RefreshPanelsFrom(this);
}

void FoldPanelItem::OnCaptionClicked()
{
    SetExpanded(!expanded_);
    bar_->OnPressCaption(this);
}

FoldPanelBar::FoldPanelBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxScrolledWindow(parent, id, pos, size, style | wxVSCROLL), sizer_(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(sizer_);
    SetScrollRate(0, 10);
}

FoldPanelItem* FoldPanelBar::AddFoldPanel(const wxString& caption, bool collapsed)
{
    auto* item = new FoldPanelItem(this, caption, collapsed);
    items_.push_back(item);
    sizer_->Add(item, 0, wxEXPAND | wxBOTTOM, 1);
    RefreshPanelsFrom(item);
    return item;
}

void FoldPanelBar::AddFoldPanelWindow(FoldPanelItem* item, wxWindow* window)
{
    item->AddWindow(window, 8, 5, 10);
}

void FoldPanelBar::RefreshPanelsFrom(FoldPanelItem* item)
{
    item->Layout();
    item->InvalidateBestSize();
    FitInside();
    Layout();
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
