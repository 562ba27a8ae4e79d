// The "Lookup Table" page of the properties of a frame-grabber source.
#pragma once

#include "Acquisition/ParameterUpdateInfo.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/ParamPanelBase.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/panel.h>

#include <vector>

class wxBoxSizer;
class wxCheckBox;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticLine;
class wxStaticText;

namespace Zendrel::TessacqStudio::WidgetsBase {
class PlotWindow;
}

namespace Zendrel::TessacqStudio::Acquisition {
class IFGSource;
class Source;
class SourceNode;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// The method of the channel's lookup table, its parameters and the resulting curve. The normal view
/// edits every colour component at once; the expert view, for colour formats only, each one apart.
/// Every change is recorded in the source's settings. GUI thread only.
class LUTPanel : public wxPanel, public ParamPanelBase, public WidgetsBase::IconResources {
public:
    static constexpr wxWindowID kResetId = 10001;
    static constexpr wxWindowID kExpertPlotId = 10002;
    static constexpr wxWindowID kRightPanelId = 10003;
    static constexpr wxWindowID kNormalPlotId = 10009;
    static constexpr wxWindowID kResponseControlId = 10038;
    static constexpr wxWindowID kEmphasisId = 10039;
    static constexpr wxWindowID kThresholdId = 10040;
    static constexpr wxWindowID kRedId = 10041;
    static constexpr wxWindowID kGreenId = 10042;
    static constexpr wxWindowID kBlueId = 10043;
    static constexpr wxWindowID kLuminanceId = 10044;

    LUTPanel();
    LUTPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    /// A source that is no frame-grabber source leaves the page empty. Both must outlive the page; a
    /// driver error passes to the caller.
    void Initialize(Source* source, SourceNode* node);
    /// Switches between the normal and the expert view; false when the user kept the view.
    bool ChangeView();
    bool HasExpertView() const;
    bool IsExpertView() const { return expertView_; }
    /// Stops following the node; call it before the page goes.
    void CleanBroadcaster();

    using ParamPanelBase::Update;
    using wxPanel::Update;
    void Update(Tools::Broadcaster* origin) override;
    void InitControls() override {}

    const std::vector<Tessacq_Parameter>& GetParameters() const { return parameters_; }
    wxWindow* GetRightPanel() const { return rightPanel_; }
    WidgetsBase::PlotWindow* GetNormalPlot() const { return normalPlot_; }
    WidgetsBase::PlotWindow* GetExpertPlot() const { return expertPlot_; }

private:
    void CreateControls();

    void RetrieveLUTParameters();
    void ApplyMethodValue();
    void ResetLUT();
    bool HasLuminance() const;
    bool ColorFormatContains(const char* text) const;
    bool MustUseExpertView();
    void CreateRightPanel();
    void RemoveRightPanel();
    void UpdateRightPanel();
    void UpdatePlotWindow();
    void UpdatePanels();
    void RefreshPlot();
    void RetrieveGreenComponentValues(std::vector<ParameterUpdateInfo>& values);
    void RestoreGreenComponentValues(const std::vector<ParameterUpdateInfo>& values);
    /// Selects the button of the driver's method; false when that is none of the three.
    bool ShowMethod();

    void OnMethod(wxCommandEvent& event);
    void OnDrawing(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);

    wxRadioButton* responseControlButton_ = nullptr;
    wxRadioButton* emphasisButton_ = nullptr;
    wxRadioButton* thresholdButton_ = nullptr;
    wxBoxSizer* plotSizer_ = nullptr;
    WidgetsBase::PlotWindow* normalPlot_ = nullptr;
    wxStaticBoxSizer* expertBoxSizer_ = nullptr;
    WidgetsBase::PlotWindow* expertPlot_ = nullptr;
    wxBoxSizer* componentSizer_ = nullptr;
    wxCheckBox* luminanceCheckBox_ = nullptr;
    wxWindow* rightPanel_ = nullptr;
    wxStaticLine* separatorLine_ = nullptr;
    wxStaticText* viewHint_ = nullptr;
    IFGSource* source_ = nullptr;
    SourceNode* sourceNode_ = nullptr;
    bool expertView_ = false;
    std::vector<Tessacq_Parameter> parameters_;
    /// Binds LUT_Method without a window, to record the method.
    TqControlInterface methodControl_;
    ParamPanelBase* rightParamPanel_ = nullptr;

    wxDECLARE_CLASS(LUTPanel);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
