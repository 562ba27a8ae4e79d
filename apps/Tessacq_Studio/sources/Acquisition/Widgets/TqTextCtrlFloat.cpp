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
    BindEditEvents(*this);
    Bind(wxEVT_TEXT_ENTER, &TqTextCtrlFloat::OnEnter, this);
}

void TqTextCtrlFloat::OnEnter(wxCommandEvent& /*event*/)
{
    ApplyValue();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
