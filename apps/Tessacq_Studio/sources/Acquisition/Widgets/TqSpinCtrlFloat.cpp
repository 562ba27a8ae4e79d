#include "Acquisition/Widgets/TqSpinCtrlFloat.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqTextCtrl.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

TqSpinCtrlFloat::TqSpinCtrlFloat(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
    : SpinCtrlFloat(parent, id, pos, size, style)
{
}

bool TqSpinCtrlFloat::ApplyValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    const wxString typed = GetTextCtrl()->GetValue();
    return WriteAndApply(
        [&](Tessacq_Parameter& parameter) { parameter.SetFloatValue(ParseTypedFloat(typed)); });
}

bool TqSpinCtrlFloat::ResetValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    SetValue(m_parameter->GetFloatValue());
    return true;
}

bool TqSpinCtrlFloat::ResetControl()
{
    if (!m_parameter || !m_parameter->UpdateValues())
        return false;
    const FloatParameterInfo& range = m_parameter->floatInfo_;
    SetRange(range.min_, range.max_, range.increment_);
    SetValue(m_parameter->GetFloatValue());
    return true;
}

void TqSpinCtrlFloat::ConnectHandlers()
{
    GetTextCtrl()->ConnectHandlers(this);
    if (!m_keepEnabled)
        Bind(wxEVT_UPDATE_UI, &TqSpinCtrlFloat::OnUpdateUI, this, GetId());
}

void TqSpinCtrlFloat::HandleOnChar(wxKeyEvent& event)
{
    HandleEditKey(*this, event);
}

void TqSpinCtrlFloat::HandleFocus(wxFocusEvent& event)
{
    if (event.GetEventType() == wxEVT_KILL_FOCUS) {
        if (m_modified && !IsBeingDeleted())
            ApplyValue();
    } else {
        DisplayHelp();
    }
}

void TqSpinCtrlFloat::HandleEnter(wxCommandEvent& /*event*/)
{
    ApplyValue();
}

void TqSpinCtrlFloat::HandleOnSpin(wxSpinEvent& /*event*/)
{
    m_showMessages = false;
    ApplyValue();
    m_showMessages = true;
}

void TqSpinCtrlFloat::OnUpdateUI(wxUpdateUIEvent& event)
{
    UpdateUI(event);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
