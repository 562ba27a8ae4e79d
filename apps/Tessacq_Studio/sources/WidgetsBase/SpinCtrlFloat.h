#pragma once

#include "WidgetsBase/WindowHelpers.h"
#include "WidgetsBase/wcuControls.h"

#include <wx/panel.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Edits a number within a range. The text is the value; the spin button only makes steps.
class SpinCtrlFloat : public wxPanel, public WindowResources {
public:
    static constexpr wxWindowID kTextId = 10005;
    static constexpr wxWindowID kSpinButtonId = 10006;

    /// Call Create and then SetRange.
    SpinCtrlFloat() = default;
    /// The range is -1 to 1 in steps of 0.1.
    SpinCtrlFloat(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void SetRange(double min, double max, double increment);
    /// The number at the start of the text, or 0.
    double GetValue() const;
    /// Shows the value, limited to the range, with two decimals.
    void SetValue(double value);
    /// Makes one step, unless the text is not a number.
    void ModifyValue(bool up);
    /// Moves the spin button to the position of the text.
    void UpdateSpinValue();

    wcuTextCtrl* GetTextCtrl() const { return textCtrl_; }
    wxSpinButton* GetSpinButton() const { return spinButton_; }

protected:
    /// Runs after each press of an arrow, with the text already updated.
    virtual void HandleOnSpin(wxSpinEvent& /*event*/) {}

private:
    void CreateControls();
    void InitValidator();
    void OnUp(wxSpinEvent& event) { Step(event, true); }
    void OnDown(wxSpinEvent& event) { Step(event, false); }
    void Step(wxSpinEvent& event, bool up);

    wcuTextCtrl* textCtrl_ = nullptr;
    wxSpinButton* spinButton_ = nullptr;
    double increment_ = 1;
    double maximum_ = 0;
    double minimum_ = 0;
    wxString validatorValue_;
    int textWidth_ = wxDefaultCoord;

    wxDECLARE_DYNAMIC_CLASS(SpinCtrlFloat);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
