#include "WidgetsBase/SpinCtrlFloat.h"

#include "WidgetsBase/FloatValidator.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include <cmath>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr int kSpinButtonWidth = 16;
constexpr int kSpinButtonHeight = 20;
constexpr int kDecimals = 2;
constexpr double kTolerance = 1e-6;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SpinCtrlFloat, wxPanel);

SpinCtrlFloat::SpinCtrlFloat(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style)
{
    Create(parent, id, pos, size, style);
    SetRange(-1.0, 1.0, 0.1f);
}

bool SpinCtrlFloat::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    if (size.x > kSpinButtonWidth)
        textWidth_ = size.x - kSpinButtonWidth;
    BlockEvents(*this);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    InitValidator();
    return true;
}

void SpinCtrlFloat::CreateControls()
{
    textCtrl_ = new wcuTextCtrl(this, kTextId, _("1.0"), wxDefaultPosition, {textWidth_, wxDefaultCoord});
    spinButton_ = new wxSpinButton(this, kSpinButtonId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    SetSizeAtLeast(*spinButton_, {kSpinButtonWidth, kSpinButtonHeight});

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(textCtrl_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    sizer->Add(spinButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    SetSizer(sizer);

    Bind(wxEVT_SPIN_UP, &SpinCtrlFloat::OnUp, this, kSpinButtonId);
    Bind(wxEVT_SPIN_DOWN, &SpinCtrlFloat::OnDown, this, kSpinButtonId);
    // After a step the button records the position that it expected, not the one that we gave it, and
    // would judge the next press by that. This event comes late enough to put it right.
    Bind(
        wxEVT_SPIN, [this](wxSpinEvent&) { UpdateSpinValue(); }, kSpinButtonId);
}

void SpinCtrlFloat::InitValidator()
{
    SetFloatValidator(*textCtrl_, validatorValue_);
}

void SpinCtrlFloat::SetRange(double min, double max, double increment)
{
    minimum_ = min;
    maximum_ = max;
    increment_ = increment;
    if (spinButton_)
        spinButton_->SetRange(0, TruncateToInt(std::trunc((max - min) / increment) + 1));
}

double SpinCtrlFloat::GetValue() const
{
    double value = 0;
    textCtrl_->GetValue().ToCDouble(&value);
    return value;
}

void SpinCtrlFloat::SetValue(double value)
{
    if (value > maximum_ + kTolerance)
        value = maximum_;
    else if (value < minimum_ - kTolerance)
        value = minimum_;
    textCtrl_->SetValue(wxString::FromCDouble(value, kDecimals));
    UpdateSpinValue();
}

void SpinCtrlFloat::ModifyValue(bool up)
{
    if (double value = 0; textCtrl_->GetValue().ToCDouble(&value))
        SetValue(up ? value + increment_ : value - increment_);
}

void SpinCtrlFloat::UpdateSpinValue()
{
    if (spinButton_)
        spinButton_->SetValue(TruncateToInt((GetValue() - minimum_) / increment_));
}

void SpinCtrlFloat::Step(wxSpinEvent& event, bool up)
{
    ModifyValue(up);
    textCtrl_->SetFocus();
    textCtrl_->SelectAll();
    HandleOnSpin(event);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
