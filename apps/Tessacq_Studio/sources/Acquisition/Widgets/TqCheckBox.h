#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/wcuControls.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Shows a two-valued enumeration parameter as a check box, and writes each click at once. Created
/// without a label, it takes the caption that the studio knows for the parameter.
class TqCheckBox : public WidgetsBase::wcuCheckBox, public TqControlInterface {
public:
    TqCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxCheckBoxNameStr);

    bool ApplyValue() override;
    bool ResetValue() override;
    bool ResetControl() override;
    void ConnectHandlers() override;

    bool m_useParameterLabel;

private:
    void OnCheck(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnSetFocus(wxFocusEvent& event);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
