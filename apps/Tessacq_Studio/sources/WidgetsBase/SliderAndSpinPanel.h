#pragma once

#include "WidgetsBase/WindowHelpers.h"
#include "WidgetsBase/wcuControls.h"

#include <wx/panel.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// The least width of a slider: what the sidebar gives one under its spin control. Narrower, the slider of
/// a wide range moves in steps too coarse to aim at.
constexpr int kLeastSliderWidthPx = 110;

/// Shows one integer on a slider and a spin control. Keeping the two in step is a subclass's job.
class SliderAndSpinPanel : public wxPanel, public WindowResources {
public:
    SliderAndSpinPanel() = default;
    SliderAndSpinPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// wxVERTICAL puts the spin control above the slider instead of beside it. Call it before Create.
    void SetOrientation(int orientation) { orientation_ = orientation; }
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Init(int value, int min, int max) { ResetValues(value, min, max); }
    virtual void ResetValues(int value, int min, int max);
    virtual void UpdateValue(int value);

    wcuSlider* GetSlider() const { return slider_; }
    wcuSpinCtrl* GetSpinCtrl() const { return spinCtrl_; }

protected:
    /// Call once the spin control has grown for the digits of its range. Raises the panel's minimum to what
    /// its controls need now; it never lowers it. Its parents take the new size at their next layout.
    void FitToSpin();

private:
    void CreateControls();
    /// Side by side, the slider keeps the room that it has stacked: its least width, or the spin
    /// control's where that is wider.
    void FitSliderToSpin();
    void LayOutSideBySide();
    void LayOutStacked();

    wcuSlider* slider_ = nullptr;
    wcuSpinCtrl* spinCtrl_ = nullptr;
    int orientation_ = wxHORIZONTAL;

    wxDECLARE_DYNAMIC_CLASS(SliderAndSpinPanel);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
