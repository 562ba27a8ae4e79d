#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/wcuControls.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Edits a string parameter. Enter or leaving the control writes what was typed; Escape takes it back.
/// Once its parameter is found read-only, the text is no longer editable until it is bound again, and the
/// control is at least as wide as its whole value.
class TqTextCtrl : public WidgetsBase::wcuTextCtrl, public TqControlInterface {
public:
    TqTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = {},
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    bool InitControl(const ObjectHandler* handler, wxString name, unsigned int id, bool connectHandlers,
                     bool keepEnabled) override;
    // The toolkit's text has a member of the same name.
    using TqControlInterface::m_modified;

    bool ApplyValue() override;
    bool ResetValue() override;
    bool ResetControl() override;
    void ConnectHandlers() override;

protected:
    wxSize DoGetBestSize() const override;

private:
    /// Grows the control to show all of its text. Its parents take the new size at their next layout.
    void FitToValue();
};

/// The editing protocol that the text controls share: what a key does to a pending edit.
/// Answers true when the key was used up.
bool HandleEditKey(TqControlInterface& control, wxKeyEvent& event);

/// False for a text box that shows a read-only value.
template <class Control>
bool TakesTyping(const Control& control)
{
    if constexpr (requires { control.IsEditable(); })
        return control.IsEditable();
    else
        return true;
}

/// Binds what every editing control does with its keys, its update-UI and its focus: the editing keys,
/// the enabled state of the parameter, a pending edit written when the focus leaves, the help when it
/// comes.
template <class Control>
void BindEditEvents(Control& control)
{
    // A read-only value takes no keys, so leaving its box writes nothing.
    control.Bind(wxEVT_CHAR, [&control](wxKeyEvent& event) {
        if (TakesTyping(control))
            HandleEditKey(control, event);
        else
            event.Skip();
    });
    control.Bind(
        wxEVT_UPDATE_UI, [&control](wxUpdateUIEvent& event) { control.UpdateUI(event); }, control.GetId());
    control.Bind(wxEVT_KILL_FOCUS, [&control](wxFocusEvent& event) {
        if (control.TqControlInterface::m_modified && TakesTyping(control) && !control.IsBeingDeleted())
            control.ApplyValue();
        event.Skip();
    });
    control.Bind(wxEVT_SET_FOCUS, [&control](wxFocusEvent& event) {
        event.Skip();
        control.DisplayHelp();
    });
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
