#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/EventHandler.h"
#include "WidgetsBase/SpinCtrlFloat.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Edits a float parameter whose range and step the studio knows, with two decimals and a spin button.
/// A step of the button is written at once and without a box on refusal.
class TqSpinCtrlFloat : public WidgetsBase::SpinCtrlFloat,
                        public TqControlInterface,
                        public WidgetsBase::EventHandler {
public:
    TqSpinCtrlFloat(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0);

    bool ApplyValue() override;
    bool ResetValue() override;
    bool ResetControl() override;
    void ConnectHandlers() override;

    void HandleOnChar(wxKeyEvent& event) override;
    void HandleFocus(wxFocusEvent& event) override;
    void HandleEnter(wxCommandEvent& event) override;

protected:
    void HandleOnSpin(wxSpinEvent& event) override;

private:
    void OnUpdateUI(wxUpdateUIEvent& event);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
