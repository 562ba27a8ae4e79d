#include "Acquisition/Widgets/TqStaticText.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Text.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

TqStaticText::TqStaticText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wcuStaticText(parent, id, label, pos, size, style, name)
{
}

bool TqStaticText::ResetValue()
{
    if (!m_parameter)
        return false;
    Tessacq_Parameter parameter(m_objectHandler, m_paramId, true, "");
    if (!parameter.UpdateValues())
        return false;
    switch (parameter.paramInfo_.Type) {
    case TQ_TYPE_ENUM:
    case TQ_TYPE_STRING: SetLabel(Tools::ToWx(parameter.GetStringValue())); break;
    case TQ_TYPE_INTEGER: SetLabel(wxString::Format("%d", parameter.GetIntegerValue())); break;
    case TQ_TYPE_FLOAT: SetLabel(wxString::Format("%f", parameter.GetFloatValue())); break;
    default: break;
    }
    return true;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
