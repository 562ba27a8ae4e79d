#pragma once

#include <wx/event.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Receives the raw events of a control that it owns. A key reaches the control only when the handler
/// skips the event.
class EventHandler {
public:
    virtual void HandleOnChar(wxKeyEvent& event) = 0;
    /// Gets gains and losses alike; the event's type tells which.
    virtual void HandleFocus(wxFocusEvent& event) = 0;
    virtual void HandleEnter(wxCommandEvent& /*event*/) {}

protected:
    ~EventHandler() = default;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
