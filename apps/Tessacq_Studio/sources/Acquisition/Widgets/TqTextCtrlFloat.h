#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/wcuControls.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Edits a float parameter whose range the studio does not know, as text with six decimals. Only
/// digits, ".", "," and "-" can be typed; a text that is not a whole number is refused with a box.
class TqTextCtrlFloat : public WidgetsBase::wcuTextCtrl, public TqControlInterface {
public:
    TqTextCtrlFloat(wxWindow* parent, wxWindowID id, const wxString& value = {},
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0, const wxValidator& validator = wxDefaultValidator,
                    const wxString& name = wxTextCtrlNameStr);

    // The toolkit's text has a member of the same name.
    using TqControlInterface::m_modified;

    bool ApplyValue() override;
    bool ResetValue() override;
    void ConnectHandlers() override;

    /// The validator's data.
    wxString m_validatorValue;

private:
    void OnEnter(wxCommandEvent& event);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
