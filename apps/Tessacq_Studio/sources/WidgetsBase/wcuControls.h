// The studio's bases of the toolkit's simple controls. Each takes the arguments of its toolkit base,
// and behaves like it until ConnectHandlers is called, once, with a target that outlives the control.
// Focus events always go on to the toolkit, whose native controls depend on them.
#pragma once

#include "WidgetsBase/EventHandler.h"

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Enter raises a text-enter event, and never presses a dialog's default button.
class wcuTextCtrl : public wxTextCtrl {
public:
    wcuTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = {},
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    /// Forwards keys, Enter, and gains and losses of focus.
    void ConnectHandlers(EventHandler* target);
};

class wcuSpinCtrl : public wxSpinCtrl {
public:
    using wxSpinCtrl::wxSpinCtrl;

    /// Forwards keys, and gains and losses of focus.
    void ConnectHandlers(EventHandler* target);
};

class wcuSlider : public wxSlider {
public:
    using wxSlider::wxSlider;

    /// Forwards gains of focus.
    void ConnectHandlers(EventHandler* target);
};

class wcuSpinButton : public wxSpinButton {
public:
    using wxSpinButton::wxSpinButton;

    /// Forwards gains of focus.
    void ConnectHandlers(EventHandler* target);
};

class wcuCheckBox : public wxCheckBox {
public:
    using wxCheckBox::wxCheckBox;
};

class wcuStaticText : public wxStaticText {
public:
    using wxStaticText::wxStaticText;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
