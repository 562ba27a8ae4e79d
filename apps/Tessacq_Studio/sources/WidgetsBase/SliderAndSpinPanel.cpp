#include "WidgetsBase/SliderAndSpinPanel.h"

#include <wx/sizer.h>

#include <algorithm>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_DYNAMIC_CLASS(SliderAndSpinPanel, wxPanel);

SliderAndSpinPanel::SliderAndSpinPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool SliderAndSpinPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    return true;
}

void SliderAndSpinPanel::CreateControls()
{
    slider_ = new wcuSlider(this, wxID_ANY, 0, 0, 100);
    spinCtrl_ = new wcuSpinCtrl(this, wxID_ANY, "0");
    if (orientation_ == wxHORIZONTAL)
        LayOutSideBySide();
    else
        LayOutStacked();
}

void SliderAndSpinPanel::LayOutSideBySide()
{
    SetSizeAtLeast(*spinCtrl_, {80, wxDefaultCoord});
    SetSizeAtLeast(*slider_, {kLeastSliderWidthPx, 20});
    FitSliderToSpin();

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(slider_, 1, wxALIGN_BOTTOM);
    sizer->Add(spinCtrl_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kBorder);
    SetSizer(sizer);
}

void SliderAndSpinPanel::LayOutStacked()
{
    SetSizeAtLeast(*spinCtrl_, {85, wxDefaultCoord});
    SetSizeAtLeast(*slider_, {85, 15});

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(spinCtrl_, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    sizer->Add(slider_, 1, wxEXPAND | wxTOP, 2);
    SetSizer(sizer);
}

void SliderAndSpinPanel::FitSliderToSpin()
{
    const int widthPx = std::max(kLeastSliderWidthPx, spinCtrl_->GetEffectiveMinSize().x);
    slider_->SetMinSize({widthPx, slider_->GetMinSize().y});
}

void SliderAndSpinPanel::FitToSpin()
{
    if (orientation_ == wxHORIZONTAL)
        FitSliderToSpin();
    wxSize panelSize = GetMinSize();
    panelSize.IncTo(GetSizer()->GetMinSize());
    SetMinSize(panelSize);
    InvalidateBestSize();
}

void SliderAndSpinPanel::ResetValues(int value, int min, int max)
{
    spinCtrl_->SetRange(min, max);
    slider_->SetRange(min, max);
    UpdateValue(value);
}

void SliderAndSpinPanel::UpdateValue(int value)
{
    spinCtrl_->SetValue(value);
    slider_->SetValue(value);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
