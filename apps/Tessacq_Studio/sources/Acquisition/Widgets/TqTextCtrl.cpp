#include "Acquisition/Widgets/TqTextCtrl.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Text.h"
#include "WidgetsBase/WindowHelpers.h"

#include <algorithm>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

bool HandleEditKey(TqControlInterface& control, wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: control.ApplyValue(); return true;
    case WXK_ESCAPE:
        if (!control.m_modified) {
            event.Skip();
            return false;
        }
        control.ResetValue();
        return true;
    default:
        control.m_modified = true;
        event.Skip();
        return false;
    }
}

TqTextCtrl::TqTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wcuTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_ENTER, validator, name)
{
}

bool TqTextCtrl::InitControl(const ObjectHandler* handler, wxString name, unsigned int id,
                             bool connectHandlers, bool keepEnabled)
{
    // A binding starts editable: the control may have shown a read-only parameter before.
    SetEditable(true);
    SetBackgroundColour(wxNullColour);
    return TqControlInterface::InitControl(handler, name, id, connectHandlers, keepEnabled);
}

bool TqTextCtrl::ApplyValue()
{
    m_modified = false;
    const std::string text = Tools::FromWx(GetValue());
    return WriteAndApply([&](Tessacq_Parameter& parameter) { parameter.SetStringValue(text); });
}

bool TqTextCtrl::ResetValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    SetValue(Tools::ToWx(m_parameter->GetStringValue()));
    if (!IsEditable())
        FitToValue();
    return true;
}

bool TqTextCtrl::ResetControl()
{
    if (!m_parameter)
        return false;
    Tessacq_Parameter parameter(m_objectHandler, m_paramId, true, "");
    if (parameter.UpdateValues() && parameter.IsGetOnly()) {
        SetEditable(false);
        // On the background of its panel it reads as a value, as a static text does, not as a box to type in.
        if (GetParent())
            SetBackgroundColour(GetParent()->GetBackgroundColour());
    }
    return ResetValue();
}

void TqTextCtrl::ConnectHandlers()
{
    BindEditEvents(*this);
}

wxSize TqTextCtrl::DoGetBestSize() const
{
    // A value that cannot be edited is there to be read, and the user has no reason to scroll through it.
    wxSize best = wcuTextCtrl::DoGetBestSize();
    if (!IsEditable())
        best.x = std::max(best.x, WidgetsBase::TextFieldWidth(*this, GetValue()));
    return best;
}

void TqTextCtrl::FitToValue()
{
    InvalidateBestSize();
    WidgetsBase::SetSizeAtLeast(*this, GetMinSize());
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
