#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/EventHandler.h"
#include "WidgetsBase/SliderAndSpinPanel.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Edits an integer parameter with a slider beside a spin control, which show the same value once it
/// is applied. A large range from -1 or more gets a logarithmic slider, whose position is a hundred
/// times the decimal logarithm of the value; a linear slider moves in steps that give the range about a
/// hundred positions.
class TqSliderAndSpinPanel : public WidgetsBase::SliderAndSpinPanel,
                             public TqControlInterface,
                             public WidgetsBase::EventHandler {
public:
    /// Call SetOrientation, then Create.
    TqSliderAndSpinPanel() = default;
    TqSliderAndSpinPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// Also decides, once, whether the slider is logarithmic.
    bool InitControl(const ObjectHandler* handler, wxString name, unsigned int id, bool connectHandlers,
                     bool keepEnabled) override;
    bool ApplyValue() override;
    bool ResetValue() override;
    bool ResetControl() override;
    void ConnectHandlers() override;

    void ResetValues(int value, int min, int max) override;
    void UpdateValue(int value) override;

    void HandleOnChar(wxKeyEvent& event) override;
    void HandleFocus(wxFocusEvent& event) override;

    void SetSliderValue(int value);
    int GetSliderValue();
    /// The slider position of a value of a logarithmic slider.
    int CalculateLogValue(int value, bool roundUp) const;
    /// The value of a position of a logarithmic slider, at most the largest int.
    int CalculateRealValue(int position) const;

    bool m_logarithmic = false;
    /// Added to a value before its logarithm, so that a minimum of -1 or 0 lies at position 0.
    int m_logOffset = 0;
    /// Values for each position of a linear slider.
    int m_sliderStep = 1;

private:
    void OnSpinCtrl(wxSpinEvent& event);
    void OnSliderScroll(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    /// Moves the slider to what the spin control shows.
    void FollowSpin();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
