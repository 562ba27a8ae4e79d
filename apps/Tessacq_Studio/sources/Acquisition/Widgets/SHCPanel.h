// The "Shading Correction" page of the properties of a colour line-scan source.
#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/panel.h>

#include <array>

class wxButton;

namespace Zendrel::TessacqStudio::WidgetsBase {
class PlotWindow;
}

namespace Zendrel::TessacqStudio::Acquisition {
class Source;
class SourceNode;
class TintaraSource;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class TqCheckBox;
class TqSpinCtrlFloat;

/// Switches shading correction on and off, edits the light and dark levels, plots both profiles and
/// runs the calibration wizard. What it changes goes to the driver only; nothing is recorded in the
/// source's settings. GUI thread only.
class SHCPanel : public wxPanel, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kEnableId = 10000;
    static constexpr wxWindowID kPlotId = 10011;
    static constexpr wxWindowID kCalibrateId = 10015;
    static constexpr wxWindowID kWizardId = 10020;

    SHCPanel() = default;
    SHCPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    /// A source without shading correction leaves the page inert. Both must outlive the page.
    void Initialize(Source* source, SourceNode* node);
    /// The plot and the six level controls.
    void EnableControls(bool enable);

    TqCheckBox* GetEnableCheckBox() const { return useShadingCheckBox_; }
    WidgetsBase::PlotWindow* GetPlot() const { return profilePlot_; }
    /// Light 0 to 2, then dark 0 to 2.
    std::array<TqSpinCtrlFloat*, 6> GetLevelControls() const;

private:
    void CreateControls();

    void OnEnable(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnCalibrate(wxCommandEvent& event);

    TqCheckBox* useShadingCheckBox_ = nullptr;
    WidgetsBase::PlotWindow* profilePlot_ = nullptr;
    TqSpinCtrlFloat* lightCtrl0_ = nullptr;
    TqSpinCtrlFloat* lightCtrl1_ = nullptr;
    TqSpinCtrlFloat* lightCtrl2_ = nullptr;
    TqSpinCtrlFloat* darkCtrl0_ = nullptr;
    TqSpinCtrlFloat* darkCtrl1_ = nullptr;
    TqSpinCtrlFloat* darkCtrl2_ = nullptr;
    wxButton* calibrateButton_ = nullptr;
    TintaraSource* source_ = nullptr;
    SourceNode* sourceNode_ = nullptr;
    /// The colour format allows the correction.
    bool supported_ = false;

    wxDECLARE_CLASS(SHCPanel);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
