// The wizard that measures the light and the dark background of a colour line-scan camera.
#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/panel.h>
#include <wx/wizard.h>

class wxButton;

namespace Zendrel::TessacqStudio::WidgetsBase {
class PlotWindow;
}

namespace Zendrel::TessacqStudio::Acquisition {
class TintaraSource;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Sets up a plot for the profiles of `source`: a value of 1.0 at the top, the line across.
void InitializeProfilePlot(WidgetsBase::PlotWindow& plot, TintaraSource& source);
/// Adds the three curves of one profile: solid for the light one, dashed for the dark one.
void AddProfileCurves(WidgetsBase::PlotWindow& plot, TintaraSource& source, bool light);

/// Measures one profile from the camera, or makes it uniform, and plots it. The profile lives in the
/// source; nothing is recorded in the source's settings.
class SHCCalibrationPanel : public wxPanel, public WidgetsBase::IconResources {
public:
    static constexpr wxWindowID kPlotId = 10016;
    static constexpr wxWindowID kAcquireId = 10017;
    static constexpr wxWindowID kLoadId = 10018;
    static constexpr wxWindowID kResetId = 10019;

    SHCCalibrationPanel() = default;
    SHCCalibrationPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// `source` must outlive the panel.
    void Initialize(TintaraSource* source, bool light);

    WidgetsBase::PlotWindow* GetPlot() const { return calibrationPlot_; }

private:
    void CreateControls();
    void ShowCurves(bool shown);

    /// Blocks for up to ten seconds while the driver acquires.
    void OnAcquire(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);

    WidgetsBase::PlotWindow* calibrationPlot_ = nullptr;
    wxButton* resetButton_ = nullptr;
    TintaraSource* source_ = nullptr;
    bool lightProfile_ = true;

    wxDECLARE_CLASS(SHCCalibrationPanel);
    wxDECLARE_EVENT_TABLE();
};

/// A page of the wizard: one profile, in a titled box.
class BackgroundWizardPage : public wxWizardPageSimple, public WidgetsBase::WindowResources {
public:
    void Initialize(TintaraSource* source);
    SHCCalibrationPanel* GetPanel() const { return calibrationPanel_; }

protected:
    BackgroundWizardPage() = default;
    BackgroundWizardPage(wxWizard* parent, bool light);

private:
    void CreateControls();

    SHCCalibrationPanel* calibrationPanel_ = nullptr;
    TintaraSource* source_ = nullptr;
    bool light_ = true;
};

class LightBackgroundWizardPage : public BackgroundWizardPage {
public:
    LightBackgroundWizardPage() = default;
    explicit LightBackgroundWizardPage(wxWizard* parent) : BackgroundWizardPage(parent, true) {}

private:
    wxDECLARE_CLASS(LightBackgroundWizardPage);
};

class DarkBackgroundWizardPage : public BackgroundWizardPage {
public:
    DarkBackgroundWizardPage() = default;
    explicit DarkBackgroundWizardPage(wxWizard* parent) : BackgroundWizardPage(parent, false) {}

private:
    wxDECLARE_CLASS(DarkBackgroundWizardPage);
};

/// "Shading Corrector Calibration": the light background first, then the dark one. It only fills
/// the source's profiles; whoever runs it installs them.
class SHCCalibrationWizard : public wxWizard, public WidgetsBase::WindowResources {
public:
    SHCCalibrationWizard() = default;
    SHCCalibrationWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition);

    /// False for a null source. `source` must outlive the wizard.
    bool Initialize(TintaraSource* source);
    /// Modal. True when the user finished the wizard, false when it was cancelled.
    bool Run();

    LightBackgroundWizardPage* GetLightPage() const { return lightPage_; }
    DarkBackgroundWizardPage* GetDarkPage() const { return darkPage_; }

private:
    void CreateControls();

    LightBackgroundWizardPage* lightPage_ = nullptr;
    DarkBackgroundWizardPage* darkPage_ = nullptr;
    TintaraSource* source_ = nullptr;

    wxDECLARE_CLASS(SHCCalibrationWizard);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
