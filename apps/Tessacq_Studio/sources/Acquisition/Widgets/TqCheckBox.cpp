#include "Acquisition/Widgets/TqCheckBox.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Text.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

TqCheckBox::TqCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wcuCheckBox(parent, id, label, pos, size, style, validator, name), m_useParameterLabel(label.empty())
{
}

bool TqCheckBox::ApplyValue()
{
    const bool checked = GetValue();
    return WriteAndApply([&](Tessacq_Parameter& parameter) { parameter.SetBooleanValue(checked); });
}

bool TqCheckBox::ResetValue()
{
    if (!m_parameter)
        return false;
    SetValue(m_parameter->GetBooleanValue());
    return true;
}

bool TqCheckBox::ResetControl()
{
    if (!m_parameter)
        return false;
    // The values on offer decide whether the box may be used.
    m_parameter->UpdateValues();
    if (m_useParameterLabel)
        SetLabel(Tools::ToWx(m_parameter->booleanInfo_.caption_));
    return ResetValue();
}

void TqCheckBox::ConnectHandlers()
{
    Bind(wxEVT_CHECKBOX, &TqCheckBox::OnCheck, this, GetId());
    Bind(wxEVT_UPDATE_UI, &TqCheckBox::OnUpdateUI, this, GetId());
    Bind(wxEVT_SET_FOCUS, &TqCheckBox::OnSetFocus, this);
}

void TqCheckBox::OnCheck(wxCommandEvent& /*event*/)
{
    ApplyValue();
}

void TqCheckBox::OnUpdateUI(wxUpdateUIEvent& event)
{
    // An unbound box has nothing to decide from.
    if (!m_parameter)
        return;
    if (m_parameter->enumNames_.size() <= 1)
        event.Enable(false);
    else
        UpdateUI(event);
}

void TqCheckBox::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    DisplayHelp();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
