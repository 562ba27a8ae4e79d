#include "WidgetsBase/wcuControls.h"

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

void ForwardKeys(wxWindow& control, EventHandler* target)
{
    control.Bind(wxEVT_CHAR, [target](wxKeyEvent& event) {
        if (target)
            target->HandleOnChar(event);
    });
}

void ForwardFocus(wxWindow& control, const wxEventTypeTag<wxFocusEvent>& type, EventHandler* target)
{
    control.Bind(type, [&control, target](wxFocusEvent& event) {
        // A focused control loses the focus while it is destroyed, when its owner is half gone.
        if (target && !control.IsBeingDeleted())
            target->HandleFocus(event);
        event.Skip();
    });
}

} // namespace

wcuTextCtrl::wcuTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_ENTER, validator, name)
{
}

void wcuTextCtrl::ConnectHandlers(EventHandler* target)
{
    ForwardKeys(*this, target);
    Bind(wxEVT_TEXT_ENTER, [target](wxCommandEvent& event) {
        if (target)
            target->HandleEnter(event);
    });
    ForwardFocus(*this, wxEVT_KILL_FOCUS, target);
    ForwardFocus(*this, wxEVT_SET_FOCUS, target);
}

void wcuSpinCtrl::ConnectHandlers(EventHandler* target)
{
    ForwardKeys(*this, target);
    ForwardFocus(*this, wxEVT_KILL_FOCUS, target);
    ForwardFocus(*this, wxEVT_SET_FOCUS, target);
}

void wcuSlider::ConnectHandlers(EventHandler* target)
{
    ForwardFocus(*this, wxEVT_SET_FOCUS, target);
}

void wcuSpinButton::ConnectHandlers(EventHandler* target)
{
    ForwardFocus(*this, wxEVT_SET_FOCUS, target);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
