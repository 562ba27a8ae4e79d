#include "WidgetsBase/ComparisonPanel.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include <cmath>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr int kPercent = 100;
constexpr int kSwatchSide = 15;

wxColour FirstColour()
{
    return *wxGREEN;
}

wxColour SecondColour()
{
    return {0, 41, 131};
}

/// A gauge whose bar and trough have colours of our choice, and fill its whole area.
class ColouredGauge : public wxGauge {
public:
    ColouredGauge(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& bar,
                  const wxColour& trough)
        : wxGauge(parent, id, kPercent, wxDefaultPosition, size, wxGA_HORIZONTAL | wxGA_SMOOTH)
    {
        // The theme paints these two parts itself, whatever the window's own colours are.
        const wxString style = wxString::Format(
            "trough, progress { min-width: 0; min-height: %dpx; margin: 0; border: none; border-radius: 0; }"
            "trough { background: %s; } progress { background: %s; } *:disabled { opacity: 0.6; }",
            size.y, trough.GetAsString(wxC2S_CSS_SYNTAX), bar.GetAsString(wxC2S_CSS_SYNTAX));
        GTKApplyCssStyle(style.utf8_str());
    }
};

wxStaticText* NewText(wxWindow* parent)
{
    return new wxStaticText(parent, wxID_STATIC, _("Static text"));
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ComparisonPanel, wxPanel);

ComparisonPanel::ComparisonPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
{
    Create(parent, id, pos, size, style);
}

bool ComparisonPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style)
{
    BlockEvents(*this);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    return true;
}

void ComparisonPanel::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateHeading(), 0, wxEXPAND | wxALL, kBorder);
    ratio_ = new ColouredGauge(this, kRatioId, {140, 20}, FirstColour(), SecondColour());
    ratio_->SetValue(1);
    sizer->Add(ratio_, 0, wxEXPAND | wxALL, kBorder);
    sizer->Add(CreateLegend(), 0, wxEXPAND | wxALL, kBorder);
    SetSizer(sizer);
}

wxSizer* ComparisonPanel::CreateHeading()
{
    const int flags = wxALIGN_CENTER_VERTICAL | wxALL;
    title_ = NewText(this);
    values_ = NewText(this);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(title_, 0, flags, kBorder);
    row->Add(kBorder, kBorder, 1, flags, kBorder);
    row->Add(values_, 0, flags, kBorder);
    return row;
}

wxSizer* ComparisonPanel::CreateLegend()
{
    const int flags = wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto addEntry = [&](wxWindowID swatchId, const wxColour& colour) {
        row->Add(new ColouredGauge(this, swatchId, {kSwatchSide, kSwatchSide}, colour, colour), 0, flags,
                 kBorder);
        wxStaticText* text = NewText(this);
        row->Add(text, 0, flags, kBorder);
        return text;
    };

    firstLegend_ = addEntry(kFirstSwatchId, FirstColour());
    row->Add(kBorder, kBorder, 1, flags, kBorder);
    secondLegend_ = addEntry(kSecondSwatchId, SecondColour());
    return row;
}

void ComparisonPanel::SetLabels(const wxString& title, const wxString& format, const wxString& firstLegend,
                                const wxString& secondLegend)
{
    format_ = format;
    title_->SetLabel(title);
    firstLegend_->SetLabel(firstLegend);
    secondLegend_->SetLabel(secondLegend);
    Layout();
}

void ComparisonPanel::UpdateValues(double first, double second)
{
    ShowShare(wxString::Format(format_, first, second), first, second);
}

void ComparisonPanel::UpdateValues(int first, int second)
{
    ShowShare(wxString::Format(format_, first, second), first, second);
}

void ComparisonPanel::UpdateValues()
{
    values_->SetLabel(_("Not available"));
    ratio_->SetValue(0);
    ratio_->Disable();
    Layout();
}

void ComparisonPanel::ShowShare(const wxString& text, double first, double second)
{
    const double share = kPercent * first / (first + second);
    if (first < 0 || second < 0 || !std::isfinite(share))
        return UpdateValues();

    values_->SetLabel(text);
    ratio_->Enable();
    ratio_->SetValue(static_cast<int>(share));
    Layout();
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
