#include "Acquisition/Widgets/TqTextCtrlFloat.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Tools/Exception.h"
#include "WidgetsBase/FloatValidator.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

constexpr char kNotAFloat[] = "The given value is not a float number";

} // namespace

TqTextCtrlFloat::TqTextCtrlFloat(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                 const wxSize& size, long style, const wxValidator& validator,
                                 const wxString& name)
    : wcuTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_ENTER, validator, name)
{
    WidgetsBase::SetFloatValidator(*this, m_validatorValue);
}

bool TqTextCtrlFloat::ApplyValue()
{
    m_modified = false;
    const wxString text = GetValue();
    return WriteAndApply([&](Tessacq_Parameter& parameter) {
        double number = 0;
        if (!text.ToDouble(&number))
            throw Tools::Exception(kNotAFloat);
        parameter.SetFloatValue(number);
    });
}

bool TqTextCtrlFloat::ResetValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    try {
        const std::optional<double> value = m_parameter->ReadFloatValue();
        if (!value)
            return false;
        SetValue(wxString::Format("%f", *value));
    } catch (Zendrel::Exception&) {
        return false;
    }
    return true;
}

void TqTextCtrlFloat::ConnectHandlers()
{
    Bind(wxEVT_CHAR, &TqTextCtrlFloat::OnChar, this);
    Bind(wxEVT_TEXT_ENTER, &TqTextCtrlFloat::OnEnter, this);
    Bind(wxEVT_UPDATE_UI, &TqTextCtrlFloat::OnUpdateUI, this);
    Bind(wxEVT_KILL_FOCUS, &TqTextCtrlFloat::OnKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &TqTextCtrlFloat::OnSetFocus, this);
}

void TqTextCtrlFloat::OnChar(wxKeyEvent& event)
{
    HandleEditKey(*this, event);
}

void TqTextCtrlFloat::OnEnter(wxCommandEvent& /*event*/)
{
    ApplyValue();
}

void TqTextCtrlFloat::OnUpdateUI(wxUpdateUIEvent& event)
{
    UpdateUI(event);
}

void TqTextCtrlFloat::OnKillFocus(wxFocusEvent& event)
{
    if (m_modified && !IsBeingDeleted())
        ApplyValue();
    event.Skip();
}

void TqTextCtrlFloat::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    DisplayHelp();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
