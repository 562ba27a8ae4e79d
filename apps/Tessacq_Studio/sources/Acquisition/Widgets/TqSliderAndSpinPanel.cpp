#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Tools/Text.h"

#include <wx/sizer.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

TqSliderAndSpinPanel::TqSliderAndSpinPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
    : SliderAndSpinPanel(parent, id, pos, size, style)
{
}

bool TqSliderAndSpinPanel::InitControl(const ObjectHandler* handler, wxString name, unsigned int id,
                                       bool connectHandlers, bool keepEnabled)
{
    ClearControl();
    m_modified = false;
    m_logarithmic = false;
    m_logOffset = 0;
    m_sliderStep = 1;
    m_objectHandler = handler;
    m_paramName = name;
    m_connectHandlers = connectHandlers;
    m_paramId = id;
    m_keepEnabled = keepEnabled;
    m_parameter = new Tessacq_Parameter(handler, id, m_useFilter, "");
    if (connectHandlers && !m_handlersConnected) {
        ConnectHandlers();
        m_handlersConnected = true;
    }
    if (m_parameter->UpdateValues() && m_parameter->UseLogSlider()) {
        m_logarithmic = true;
        const int min = m_parameter->GetMin();
        m_logOffset = min == -1 ? 2 : min == 0 ? 1 : 0;
    }
    return ResetControl();
}

bool TqSliderAndSpinPanel::ApplyValue()
{
    m_modified = false;
    // The toolkit's own value would be the text clamped to the range, and 0 for a text that is no number.
    const wxString typed = GetSpinCtrl()->GetTextValue();
    return WriteAndApply(
        [&](Tessacq_Parameter& parameter) { parameter.SetIntegerValue(ParseTypedInteger(typed)); });
}

bool TqSliderAndSpinPanel::ResetValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    UpdateValue(m_parameter->GetIntegerValue());
    return true;
}

bool TqSliderAndSpinPanel::ResetControl()
{
    if (!m_parameter)
        return false;
    Tessacq_Parameter parameter(m_objectHandler, m_paramId, true, "");
    if (!parameter.UpdateValues())
        return false;
    if (!m_logarithmic)
        m_sliderStep = parameter.CalculateIncrement();
    ResetValues(parameter.GetIntegerValue(), parameter.GetMin(), parameter.GetMax());
    return true;
}

void TqSliderAndSpinPanel::ResetValues(int value, int min, int max)
{
    if (UpdateSpinRange(*GetSpinCtrl(), min, max)) {
        if (m_logarithmic)
            GetSlider()->SetRange(CalculateLogValue(min, false), CalculateLogValue(max, true));
        else
            GetSlider()->SetRange(min / m_sliderStep, max / m_sliderStep);
        FitToSpin();
    }
    UpdateValue(value);
}

void TqSliderAndSpinPanel::UpdateValue(int value)
{
    GetSpinCtrl()->SetValue(value);
    SetSliderValue(value);
}

void TqSliderAndSpinPanel::SetSliderValue(int value)
{
    if (!m_logarithmic)
        GetSlider()->SetValue(value / m_sliderStep);
    else if (static_cast<std::int64_t>(value) + m_logOffset < 1)
        GetSlider()->SetValue(GetSlider()->GetMin()); // below the minimum: no logarithm
    else
        GetSlider()->SetValue(CalculateLogValue(value, false));
}

int TqSliderAndSpinPanel::GetSliderValue()
{
    const int position = GetSlider()->GetValue();
    return m_logarithmic ? CalculateRealValue(position) : position * m_sliderStep;
}

int TqSliderAndSpinPanel::CalculateLogValue(int value, bool roundUp) const
{
    const auto shifted = static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + m_logOffset);
    const double position = 100.0 * std::log10(static_cast<double>(shifted));
    return static_cast<int>(roundUp ? std::ceil(position) : std::floor(position));
}

int TqSliderAndSpinPanel::CalculateRealValue(int position) const
{
    const double value = std::pow(10.0, position / 100.0) - m_logOffset;
    return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

void TqSliderAndSpinPanel::ConnectHandlers()
{
    LeaveTypedTextToTheHandlers(*GetSpinCtrl());
    GetSpinCtrl()->ConnectHandlers(this);
    GetSlider()->ConnectHandlers(this);
    GetSpinCtrl()->Bind(wxEVT_SPINCTRL, &TqSliderAndSpinPanel::OnSpinCtrl, this);
    GetSlider()->Bind(wxEVT_SLIDER, &TqSliderAndSpinPanel::OnSliderScroll, this);
    Bind(wxEVT_UPDATE_UI, &TqSliderAndSpinPanel::OnUpdateUI, this, GetId());
}

void TqSliderAndSpinPanel::FollowSpin()
{
    SetSliderValue(GetSpinCtrl()->GetValue());
}

void TqSliderAndSpinPanel::OnSpinCtrl(wxSpinEvent& /*event*/)
{
    FollowSpin();
    m_showMessages = false;
    ApplyValue();
    m_showMessages = true;
}

void TqSliderAndSpinPanel::OnSliderScroll(wxCommandEvent& /*event*/)
{
    GetSpinCtrl()->SetValue(GetSliderValue());
    m_showMessages = false;
    ApplyValue();
    m_showMessages = true;
}

void TqSliderAndSpinPanel::HandleOnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        FollowSpin();
        ApplyValue();
        return;
    }
    HandleEditKey(*this, event);
}

void TqSliderAndSpinPanel::HandleFocus(wxFocusEvent& event)
{
    if (event.GetEventType() == wxEVT_KILL_FOCUS) {
        if (m_modified && !IsBeingDeleted()) {
            FollowSpin();
            ApplyValue();
        }
    } else {
        DisplayHelp();
    }
}

void TqSliderAndSpinPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    UpdateUI(event);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
