#include "Acquisition/Widgets/TqSpinCtrl.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "WidgetsBase/WindowHelpers.h"

#include <climits>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

bool UpdateSpinRange(wxSpinCtrl& spin, int min, int max)
{
    if (spin.GetMin() == min && (spin.GetMax() == max || spin.GetMax() == INT_MIN))
        return false;
    spin.SetRange(min, max);
    FitSpinToRange(spin);
    return true;
}

void FitSpinToRange(wxSpinCtrl& spin)
{
    // The theme sizes the text for the digits of the range, which the size that the control was given
    // did not know: narrower than that, GTK cannot place the arrows and complains.
    const wxSize given = spin.GetMinSize();
    spin.SetMinSize(wxDefaultSize);
    spin.InvalidateBestSize();
    WidgetsBase::SetSizeAtLeast(spin, given);
}

TqSpinCtrl::TqSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style, int min, int max, int initial, const wxString& name)
    : wcuSpinCtrl(parent, id, value, pos, size, style, min, max, initial, name)
{
}

bool TqSpinCtrl::ApplyValue()
{
    m_modified = false;
    // The toolkit's own value would be the text clamped to the range, and 0 for a text that is no number.
    const wxString typed = GetTextValue();
    return WriteAndApply(
        [&](Tessacq_Parameter& parameter) { parameter.SetIntegerValue(ParseTypedInteger(typed)); });
}

bool TqSpinCtrl::ResetValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    SetValue(m_parameter->GetIntegerValue());
    return true;
}

bool TqSpinCtrl::ResetControl()
{
    if (!m_parameter)
        return false;
    Tessacq_Parameter parameter(m_objectHandler, m_paramId, true, "");
    const bool ok = parameter.UpdateValues();
    if (ok) {
        UpdateSpinRange(*this, parameter.GetMin(), parameter.GetMax());
        SetValue(parameter.GetIntegerValue());
    }
    return ok;
}

void TqSpinCtrl::RestoreDefaultValue()
{
    if (!m_parameter)
        return;
    m_modified = false;
    try {
        m_parameter->RestoreDefaultValue();
    } catch (Zendrel::Exception& e) {
        DisplayMessage(e);
    }
    ResetValue();
    NotifyObservers();
}

void TqSpinCtrl::ConnectHandlers()
{
    Bind(wxEVT_SPINCTRL, &TqSpinCtrl::OnSpinCtrl, this, GetId());
    BindEditEvents(*this);
}

void TqSpinCtrl::OnSpinCtrl(wxSpinEvent& /*event*/)
{
    m_showMessages = false;
    ApplyValue();
    m_showMessages = true;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
