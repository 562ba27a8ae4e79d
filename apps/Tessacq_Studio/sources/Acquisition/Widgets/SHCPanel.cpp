#include "Acquisition/Widgets/SHCPanel.h"

#include "Acquisition/TintaraSource.h"
#include "Acquisition/Widgets/SHCCalibrationWizard.h"
#include "Acquisition/Widgets/TqCheckBox.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/PlotWindow.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

#include <tessacq_params.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;

constexpr wxWindowID kLight0Id = 10025;
constexpr wxWindowID kLight1Id = 10008;
constexpr wxWindowID kLight2Id = 10013;
constexpr wxWindowID kDark0Id = 10002;
// The two last dark controls share their id.
constexpr wxWindowID kDark1Id = 10026;
constexpr wxWindowID kDark2Id = 10026;
const wxSize kPlotSize{200, 200};
// Room for a value such as "0.75" beside the spin button, with the theme's padding.
const wxSize kLevelSize{76, -1};
/// Written with every new level, so that the channel computes its correction again.
constexpr TqParamId kRecomputeId = TQ_SHC_StoreIndex;
constexpr char kUnsupportedFormat[] =
    "Tessacq Studio does not support shading correction with the selected color format!";

} // namespace

wxIMPLEMENT_CLASS(SHCPanel, wxPanel);

wxBEGIN_EVENT_TABLE(SHCPanel, wxPanel)
    EVT_CHECKBOX(SHCPanel::kEnableId, SHCPanel::OnEnable)
    EVT_UPDATE_UI(SHCPanel::kPlotId, SHCPanel::OnUpdateUI)
    EVT_UPDATE_UI(kLight0Id, SHCPanel::OnUpdateUI)
    EVT_UPDATE_UI(kLight1Id, SHCPanel::OnUpdateUI)
    EVT_UPDATE_UI(kLight2Id, SHCPanel::OnUpdateUI)
    EVT_UPDATE_UI(kDark0Id, SHCPanel::OnUpdateUI)
    EVT_UPDATE_UI(kDark1Id, SHCPanel::OnUpdateUI) EVT_BUTTON(SHCPanel::kCalibrateId, SHCPanel::OnCalibrate)
wxEND_EVENT_TABLE()

SHCPanel::SHCPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool SHCPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxPanel::Create(parent, id, pos, size, style, "panel"))
        return false;
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    EnableControls(false);
    source_ = nullptr;
    sourceNode_ = nullptr;
    return true;
}

void SHCPanel::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    useShadingCheckBox_ = new TqCheckBox(this, kEnableId, "Enable");
    useShadingCheckBox_->SetValue(false);
    sizer->Add(useShadingCheckBox_, 0, wxALL, kBorder);
    sizer->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
               wxEXPAND | wxALL, kBorder);
    profilePlot_ = new WidgetsBase::PlotWindow(this, kPlotId, wxDefaultPosition, kPlotSize, wxSIMPLE_BORDER);
    sizer->Add(profilePlot_, 0, wxEXPAND | wxALL, kBorder);

    auto* levels = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(levels, 0, wxALL, kBorder);
    const auto addBox = [&](const wxString& title, std::array<TqSpinCtrlFloat**, 3> controls,
                            std::array<wxWindowID, 3> ids) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, title);
        for (size_t i = 0; i < controls.size(); ++i) {
            *controls[i] = new TqSpinCtrlFloat(box->GetStaticBox(), ids[i], wxDefaultPosition, kLevelSize,
                                               wxTAB_TRAVERSAL);
            box->Add(*controls[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        }
        levels->Add(box, 0, wxALL, kBorder);
    };
    addBox("Light", {&lightCtrl0_, &lightCtrl1_, &lightCtrl2_}, {kLight0Id, kLight1Id, kLight2Id});
    levels->AddSpacer(kBorder);
    addBox("Dark", {&darkCtrl0_, &darkCtrl1_, &darkCtrl2_}, {kDark0Id, kDark1Id, kDark2Id});

    sizer->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
               wxEXPAND | wxALL, kBorder);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    buttons->AddStretchSpacer(1);
    calibrateButton_ = new wxButton(this, kCalibrateId, "Calibrate");
    buttons->Add(calibrateButton_, 0, wxALL, kBorder);
}

std::array<TqSpinCtrlFloat*, 6> SHCPanel::GetLevelControls() const
{
    return {lightCtrl0_, lightCtrl1_, lightCtrl2_, darkCtrl0_, darkCtrl1_, darkCtrl2_};
}

void SHCPanel::Initialize(Source* source, SourceNode* node)
{
    auto* tintara = dynamic_cast<TintaraSource*>(source);
    if (!tintara || !(tintara->type_ & SourceType::ShadingCorrection)) {
        source_ = nullptr;
        sourceNode_ = nullptr;
        calibrateButton_->Enable(false);
        return;
    }
    source_ = tintara;
    sourceNode_ = node;

    const ObjectHandler* channel = &source_->channel_;
    useShadingCheckBox_->InitControl(channel, "SHC_UseIndex", TQ_SHC_UseIndex, false, false);
    const std::array<TqSpinCtrlFloat*, 6> levels = GetLevelControls();
    for (int element = 0; element < 3; ++element) {
        const wxString suffix = element ? wxString::Format(":%d", element) : wxString();
        levels[element]->InitControl(channel, "SHC_Light" + suffix, TQ_SHC_Light + element, true, true);
        levels[element]->SetSecondaryParam(kRecomputeId, 1);
        levels[3 + element]->InitControl(channel, "SHC_Dark" + suffix, TQ_SHC_Dark + element, true, true);
        levels[3 + element]->SetSecondaryParam(kRecomputeId, 1);
    }

    supported_ = source_->IsSHCSupported();
    if (!supported_) {
        calibrateButton_->Enable(false);
        useShadingCheckBox_->Enable(false);
        EnableControls(false);
        WidgetsBase::ShowMessage(nullptr, kUnsupportedFormat, wxOK | wxICON_EXCLAMATION | wxCENTRE);
    } else {
        calibrateButton_->Enable(true);
        EnableControls(useShadingCheckBox_->GetValue());
    }

    InitializeProfilePlot(*profilePlot_, *source_);
    AddProfileCurves(*profilePlot_, *source_, true);
    AddProfileCurves(*profilePlot_, *source_, false);
    profilePlot_->m_drawCurves = true;
}

void SHCPanel::EnableControls(bool enable)
{
    profilePlot_->Enable(enable);
    for (TqSpinCtrlFloat* control : GetLevelControls())
        control->Enable(enable);
}

void SHCPanel::OnEnable(wxCommandEvent&)
{
    if (!source_)
        return;
    useShadingCheckBox_->ApplyValue();
    EnableControls(useShadingCheckBox_->GetValue());
}

void SHCPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    // A colour format without correction keeps everything off, whatever the check box says.
    event.Enable(supported_ && useShadingCheckBox_->GetValue());
}

void SHCPanel::OnCalibrate(wxCommandEvent&)
{
    auto* wizard = new SHCCalibrationWizard(this, kWizardId, wxDefaultPosition);
    if (source_)
        source_->SetIdle();
    if (!wizard->Initialize(source_)) {
        wizard->Destroy();
        return;
    }
    source_->NoLUT();
    if (wizard->Run()) {
        source_->StoreAndUseSHC(true);
        useShadingCheckBox_->ResetValue();
        EnableControls(useShadingCheckBox_->GetValue());
        profilePlot_->Refresh();
    }
    source_->RefreshLUT();
    wizard->Destroy();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
