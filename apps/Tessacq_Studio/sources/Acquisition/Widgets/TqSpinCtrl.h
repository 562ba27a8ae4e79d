#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/wcuControls.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Edits an integer parameter. A typed value is written by Enter or on leaving the control, a step of
/// the arrows at once; only a refused typed value shows a box.
class TqSpinCtrl : public WidgetsBase::wcuSpinCtrl, public TqControlInterface {
public:
    TqSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value = "0",
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxSP_ARROW_KEYS, int min = 0, int max = 100, int initial = 0,
               const wxString& name = "wxSpinCtrl");

    bool ApplyValue() override;
    bool ResetValue() override;
    /// Takes the driver's range, when it changed, and value.
    bool ResetControl() override;
    /// Writes the parameter's default, shows it and notifies the observers.
    void RestoreDefaultValue() override;
    void ConnectHandlers() override;

private:
    void OnSpinCtrl(wxSpinEvent& event);
};

/// Leaves a typed text that is no number, or a number outside the range, to the handlers of `spin`, which
/// refuse it or name the range. The toolkit reads the text itself on Enter, on a press of an arrow and when
/// the focus leaves; it would make 0, the low end or the nearest end of it and report that as a change,
/// which the handlers would write. It keeps the value shown instead, and as the focus leaves, the text
/// that was typed comes back for the handlers of the loss of focus, which run later.
void LeaveTypedTextToTheHandlers(wxSpinCtrl& spin);

/// Gives `spin` the range, unless it has it already, and grows it as FitSpinToRange does. A maximum that
/// reads back as the lowest int counts as the same. True when the range was set.
bool UpdateSpinRange(wxSpinCtrl& spin, int min, int max);

/// Makes `spin` at least as large as its theme needs for the digits of its range, and at least as large
/// as it was made. Its parents take the new size at their next layout.
void FitSpinToRange(wxSpinCtrl& spin);

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
