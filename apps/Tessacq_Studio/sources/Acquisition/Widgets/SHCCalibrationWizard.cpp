#include "Acquisition/Widgets/SHCCalibrationWizard.h"

#include "Acquisition/SectionLock.h"
#include "Acquisition/TintaraSource.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/PlotWindow.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;
using WidgetsBase::PlotWindow;

constexpr wxWindowID kLightPanelId = 10023;
constexpr wxWindowID kDarkPanelId = 10024;
constexpr int kPlotMarginPx = 20;
const wxSize kCalibrationPlotSize{350, 175};

constexpr std::array<const char*, 3> kLightCurves{"Red", "Green", "Blue"};
constexpr std::array<const char*, 3> kDarkCurves{"DashedRed", "DashedGreen", "DashedBlue"};

const std::array<const char*, 3>& CurveNames(bool light)
{
    return light ? kLightCurves : kDarkCurves;
}

} // namespace

void InitializeProfilePlot(PlotWindow& plot, TintaraSource& source)
{
    const int levels = source.GetOutDataWidth("SHC");
    WidgetsBase::PlotInfo info;
    info.yScaleFactor = levels - 1;
    info.yMin = 0;
    info.yMax = levels - 1;
    info.autoXRange = true;
    plot.Initialize(info, kPlotMarginPx);
}

void AddProfileCurves(PlotWindow& plot, TintaraSource& source, bool light)
{
    std::array<float*, 3> planes{};
    source.GetBufferPointers(planes[0], planes[1], planes[2], light);
    // The planes hold the width that the source had when it made them, which may differ from today's.
    const int width = source.GetProfileWidth();
    for (size_t plane = 0; plane < planes.size(); ++plane) {
        if (planes[plane] && width > 0)
            plot.AddCurve(CurveNames(light)[plane], planes[plane], width);
    }
}

// ---- The panel of one profile ----

wxIMPLEMENT_CLASS(SHCCalibrationPanel, wxPanel);

wxBEGIN_EVENT_TABLE(SHCCalibrationPanel, wxPanel)
    EVT_BUTTON(SHCCalibrationPanel::kAcquireId, SHCCalibrationPanel::OnAcquire)
    EVT_BUTTON(SHCCalibrationPanel::kResetId, SHCCalibrationPanel::OnReset)
wxEND_EVENT_TABLE()

SHCCalibrationPanel::SHCCalibrationPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool SHCCalibrationPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
{
    if (!wxPanel::Create(parent, id, pos, size, style))
        return false;
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    lightProfile_ = true;
    source_ = nullptr;
    return true;
}

void SHCCalibrationPanel::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(new wxStaticText(this, wxID_STATIC, "Click on the \"Camera\" to acquire the background."), 0,
               wxALL, kBorder);
    sizer->Add(new wxStaticText(this, wxID_STATIC, "Click on \"Reset\" to use a uniform background instead."),
               0, wxALL, kBorder);
    calibrationPlot_ =
        new PlotWindow(this, kPlotId, wxDefaultPosition, kCalibrationPlotSize, wxSIMPLE_BORDER);
    sizer->Add(calibrationPlot_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    auto* acquire = new wxBitmapButton(this, kAcquireId, GetBitmapResource("camera"), wxDefaultPosition,
                                       wxDefaultSize, wxBU_AUTODRAW | wxBU_EXACTFIT);
    if (ShowToolTips())
        acquire->SetToolTip("Acquire background from camera");
    buttons->Add(acquire, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // Loading profiles from a file is not offered; the button stays hidden.
    auto* load = new wxBitmapButton(this, kLoadId, GetBitmapResource("open"), wxDefaultPosition,
                                    wxDefaultSize, wxBU_AUTODRAW | wxBU_EXACTFIT);
    if (ShowToolTips())
        load->SetToolTip("Load background profiles from a file");
    load->Show(false);
    buttons->Add(load, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    buttons->AddStretchSpacer(1);
    resetButton_ = new wxButton(this, kResetId, "Reset");
    buttons->Add(resetButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
}

void SHCCalibrationPanel::Initialize(TintaraSource* source, bool light)
{
    lightProfile_ = light;
    source_ = source;
    if (!source_)
        return;
    InitializeProfilePlot(*calibrationPlot_, *source_);
    AddProfileCurves(*calibrationPlot_, *source_, lightProfile_);
    ShowCurves(true);
}

void SHCCalibrationPanel::ShowCurves(bool shown)
{
    calibrationPlot_->m_drawCurves = shown;
}

void SHCCalibrationPanel::OnAcquire(wxCommandEvent&)
{
    if (!source_)
        return;
    {
        // The documents of the source drop the image they show.
        const SectionLock lock(source_->criticalSection_);
        source_->Tools::Broadcaster::NotifyObservers(Tools::UpdateType::Invalidate);
    }
    const int result = source_->BuildBackground(lightProfile_);
    const SourceStatus::Type status = source_->status_;
    // A time-out without any frame leaves the source waiting or without an image; that failure is
    // reported here, while the view reports the other statuses.
    const bool unreportedFailure = result == TintaraSource::CalibrationFailed &&
                                   (status == SourceStatus::ImageNA || status == SourceStatus::Waiting);
    if (status != SourceStatus::OK && !unreportedFailure)
        return;

    switch (result) {
    case TintaraSource::CalibrationFailed:
        WidgetsBase::ShowMessage(this, source_->GetErrorText(), wxOK | wxICON_EXCLAMATION | wxCENTRE);
        ShowCurves(false);
        break;
    case TintaraSource::CalibrationSaturated:
        WidgetsBase::ShowMessage(this, source_->GetErrorText(), wxOK | wxICON_EXCLAMATION | wxCENTRE);
        ShowCurves(true);
        break;
    case TintaraSource::CalibrationDone: ShowCurves(true); break;
    default: ShowCurves(false); break;
    }
    calibrationPlot_->Refresh();
}

void SHCCalibrationPanel::OnReset(wxCommandEvent&)
{
    if (!source_)
        return;
    source_->ResetBackground(lightProfile_);
    ShowCurves(true);
    calibrationPlot_->Refresh();
}

// ---- The pages ----

wxIMPLEMENT_CLASS(LightBackgroundWizardPage, wxWizardPageSimple);
wxIMPLEMENT_CLASS(DarkBackgroundWizardPage, wxWizardPageSimple);

BackgroundWizardPage::BackgroundWizardPage(wxWizard* parent, bool light) : light_(light)
{
    wxWizardPageSimple::Create(parent);
    CreateControls();
}

void BackgroundWizardPage::CreateControls()
{
    auto* box = new wxStaticBox(this, wxID_ANY, light_ ? "Light background" : "Dark background");
    auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
    SetSizer(sizer);
    calibrationPanel_ = new SHCCalibrationPanel(box, light_ ? kLightPanelId : kDarkPanelId);
    sizer->Add(calibrationPanel_, 0, wxEXPAND | wxALL, kBorder);
    sizer->Fit(this);
}

void BackgroundWizardPage::Initialize(TintaraSource* source)
{
    source_ = source;
    calibrationPanel_->Initialize(source, light_);
}

// ---- The wizard ----

wxIMPLEMENT_CLASS(SHCCalibrationWizard, wxWizard);

SHCCalibrationWizard::SHCCalibrationWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    Create(parent, id, pos);
}

bool SHCCalibrationWizard::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    // No help button: the wizard has no help to show.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxWizard::Create(parent, id, "Shading Corrector Calibration", wxNullBitmap, pos,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
        return false;
    CreateControls();
    source_ = nullptr;
    return true;
}

void SHCCalibrationWizard::CreateControls()
{
    lightPage_ = new LightBackgroundWizardPage(this);
    FitToPage(lightPage_);
    darkPage_ = new DarkBackgroundWizardPage(this);
    FitToPage(darkPage_);
    lightPage_->SetNext(darkPage_);
    darkPage_->SetPrev(lightPage_);
    GetPageAreaSizer()->Add(lightPage_);
}

bool SHCCalibrationWizard::Initialize(TintaraSource* source)
{
    source_ = source;
    if (!source_)
        return false;
    lightPage_->Initialize(source_);
    darkPage_->Initialize(source_);
    return true;
}

bool SHCCalibrationWizard::Run()
{
    for (wxWindow* child : GetChildren()) {
        if (auto* page = dynamic_cast<wxWizardPage*>(child))
            return RunWizard(page);
    }
    return false;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
