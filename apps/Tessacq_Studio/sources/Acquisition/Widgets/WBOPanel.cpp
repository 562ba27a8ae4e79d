#include "Acquisition/Widgets/WBOPanel.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <tessacq_params.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;

// The theme needs this much for the text and both arrows.
const wxSize kSpinSize{120, -1};
const wxColour kGreenText{0, 200, 0};

/// The search area and the gains, in the order in which they are bound.
struct SpinParameter {
    wxWindowID id;
    const char* name;
    TqParamId paramId;
};

constexpr std::array<SpinParameter, 7> kSpinParameters{{
    {10028, "WBO_OrgX", TQ_WBO_OrgX},
    {10029, "WBO_OrgY", TQ_WBO_OrgY},
    {10030, "WBO_Width", TQ_WBO_Width},
    {10031, "WBO_Height", TQ_WBO_Height},
    {10033, "WBO_GainR", TQ_WBO_GainR},
    {10045, "WBO_GainG", TQ_WBO_GainG},
    {10046, "WBO_GainB", TQ_WBO_GainB},
}};

/// How the driver names each mode, and the button that shows it.
struct Mode {
    int value;
    const char* itemName;
    wxWindowID buttonId;
};

constexpr std::array<Mode, 4> kModes{{
    {TQ_WBO_Mode_ONCE, "ONCE", WBOPanel::kOnceId},
    {TQ_WBO_Mode_CONTINUOUS, "CONTINUOUS", WBOPanel::kContinuousId},
    {TQ_WBO_Mode_MANUAL, "MANUAL", WBOPanel::kManualId},
    {TQ_WBO_Mode_NONE, "NONE", WBOPanel::kNoneId},
}};

/// The default search area is the whole image: its offset and its size.
constexpr std::array<TqParamId, 4> kDefaultAreaIds{TQ_WindowOrgX_Px, TQ_WindowOrgY_Ln, TQ_ImageSizeX,
                                                   TQ_ImageSizeY};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(WBOPanel, wxPanel);

wxBEGIN_EVENT_TABLE(WBOPanel, wxPanel)
    EVT_RADIOBUTTON(WBOPanel::kOnceId, WBOPanel::OnMethod)
    EVT_RADIOBUTTON(WBOPanel::kContinuousId, WBOPanel::OnMethod)
    EVT_RADIOBUTTON(WBOPanel::kManualId, WBOPanel::OnMethod)
    EVT_RADIOBUTTON(WBOPanel::kNoneId, WBOPanel::OnMethod)
    EVT_UPDATE_UI(WBOPanel::kOnceId, WBOPanel::OnModeUI)
    EVT_UPDATE_UI(WBOPanel::kContinuousId, WBOPanel::OnModeUI)
    EVT_UPDATE_UI(WBOPanel::kManualId, WBOPanel::OnModeUI)
    EVT_UPDATE_UI(WBOPanel::kNoneId, WBOPanel::OnModeUI)
    EVT_BUTTON(WBOPanel::kDefaultId, WBOPanel::OnDefault)
    EVT_UPDATE_UI(WBOPanel::kDefaultId, WBOPanel::OnDefaultUI)
wxEND_EVENT_TABLE()

WBOPanel::WBOPanel()
{
    Init();
}

WBOPanel::WBOPanel(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

void WBOPanel::Init()
{
    onceButton_ = continuousButton_ = manualButton_ = noneButton_ = nullptr;
    orgXCtrl_ = orgYCtrl_ = widthCtrl_ = heightCtrl_ = gainRCtrl_ = gainGCtrl_ = gainBCtrl_ = nullptr;
    defaultButton_ = nullptr;
    redLabel_ = greenLabel_ = blueLabel_ = nullptr;
}

bool WBOPanel::Create(wxWindow* parent, wxWindowID id, const wxString& /*caption*/, const wxPoint& pos,
                      const wxSize& size, long style)
{
    WidgetsBase::BlockEvents(*this);
    if (!wxPanel::Create(parent, id, pos, size, style, "panel"))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void WBOPanel::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const auto spin = [](wxWindow* parent, wxWindowID id) {
        return new TqSpinCtrl(parent, id, "0", wxDefaultPosition, kSpinSize, wxSP_ARROW_KEYS, 0, 100, 0,
                              "wxSpinCtrl");
    };

    auto* modes = new wxStaticBoxSizer(wxHORIZONTAL, this, "White Balance Correction Mode");
    sizer->Add(modes, 0, wxEXPAND | wxALL, kBorder);
    wxWindow* modeBox = modes->GetStaticBox();
    const auto radio = [&](wxWindowID id, const wxString& label) {
        auto* button = new wxRadioButton(modeBox, id, label);
        button->SetValue(false);
        modes->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        return button;
    };
    onceButton_ = radio(kOnceId, "Once");
    continuousButton_ = radio(kContinuousId, "Continuous");
    manualButton_ = radio(kManualId, "Manual");
    noneButton_ = radio(kNoneId, "None");

    auto* area = new wxStaticBoxSizer(wxHORIZONTAL, this, "Automatic White Balance Search Area");
    sizer->Add(area, 0, wxEXPAND | wxALL, kBorder);
    wxWindow* areaBox = area->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 0, 0);
    area->Add(grid, 1, wxALL, kBorder);
    const auto caption = [&](const wxString& text) {
        grid->Add(new wxStaticText(areaBox, wxID_STATIC, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    };
    const auto centred = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL;
    caption("X origin");
    orgXCtrl_ = spin(areaBox, kSpinParameters[0].id);
    grid->Add(orgXCtrl_, 0, centred, kBorder);
    grid->Add(kBorder, kBorder, 0, centred, kBorder);
    caption("Y origin");
    orgYCtrl_ = spin(areaBox, kSpinParameters[1].id);
    grid->Add(orgYCtrl_, 0, centred, kBorder);
    grid->Add(kBorder, kBorder, 0, centred, kBorder);
    caption("Width");
    widthCtrl_ = spin(areaBox, kSpinParameters[2].id);
    grid->Add(widthCtrl_, 0, centred, kBorder);
    grid->Add(kBorder, kBorder, 0, centred, kBorder);
    caption("Height");
    heightCtrl_ = spin(areaBox, kSpinParameters[3].id);
    grid->Add(heightCtrl_, 0, centred, kBorder);
    defaultButton_ = new wxButton(areaBox, kDefaultId, "Default");
    grid->Add(defaultButton_, 0, centred, kBorder);

    auto* gains = new wxStaticBoxSizer(wxHORIZONTAL, this, "Gains");
    sizer->Add(gains, 0, wxEXPAND | wxALL, kBorder);
    wxWindow* gainBox = gains->GetStaticBox();
    const auto gain = [&](const wxString& text, const wxColour& colour, wxStaticText*& label,
                          TqSpinCtrl*& control, wxWindowID id, bool last) {
        label = new wxStaticText(gainBox, wxID_STATIC, text);
        label->SetForegroundColour(colour);
        gains->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        control = spin(gainBox, id);
        gains->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        if (!last)
            gains->Add(kBorder, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    };
    gain("Red", *wxRED, redLabel_, gainRCtrl_, kSpinParameters[4].id, false);
    gain("Green", kGreenText, greenLabel_, gainGCtrl_, kSpinParameters[5].id, false);
    gain("Blue", *wxBLUE, blueLabel_, gainBCtrl_, kSpinParameters[6].id, true);
}

std::array<TqSpinCtrl*, 7> WBOPanel::GetSpinControls() const
{
    return {orgXCtrl_, orgYCtrl_, widthCtrl_, heightCtrl_, gainRCtrl_, gainGCtrl_, gainBCtrl_};
}

std::array<wxRadioButton*, 4> WBOPanel::GetModeButtons() const
{
    return {onceButton_, continuousButton_, manualButton_, noneButton_};
}

void WBOPanel::Initialize(CameraSource* source, SourceNode* node)
{
    source_ = source;
    sourceNode_ = node;
    // Without a node the page works, and records nothing.
    if (sourceNode_) {
        m_observer = sourceNode_;
        sourceNode_->AddObserver(this);
    }

    const ObjectHandler* channel = &source_->channel_;
    methodControl_.InitControl(channel, "Mode", TQ_WBO_Mode, false, false);
    if (sourceNode_)
        methodControl_.AddObserver(sourceNode_);
    AddControlToArray(&methodControl_);

    UpdateWBOModeControl();

    const std::array<TqSpinCtrl*, 7> controls = GetSpinControls();
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->InitControl(channel, kSpinParameters[i].name, kSpinParameters[i].paramId, true, false);
    for (TqSpinCtrl* control : controls)
        AddControlToArray(control);
    // Bound, the spin controls have grown for the digits of their ranges.
    GetSizer()->SetSizeHints(this);
    Layout();
}

void WBOPanel::CleanBroadcaster()
{
    if (Tools::GlobalOptions::Exiting || !sourceNode_)
        return;
    sourceNode_->RemoveObserver(this);
}

void WBOPanel::UpdateWBOModeControl()
{
    for (wxRadioButton* button : GetModeButtons()) {
        button->Show(false);
        button->SetValue(false);
    }
    Tessacq_Parameter mode(&source_->channel_, TQ_WBO_Mode, true, "");
    mode.UpdateValues();
    for (const std::string& item : mode.enumNames_) {
        for (const Mode& known : kModes) {
            if (item == known.itemName)
                FindWindow(known.buttonId)->Show(true);
        }
    }
    int value = 0;
    try {
        source_->channel_.GetParam(TQ_WBO_Mode, value);
    } catch (const Zendrel::Exception&) {
        value = 0;
    }
    for (const Mode& known : kModes) {
        if (value == known.value)
            static_cast<wxRadioButton*>(FindWindow(known.buttonId))->SetValue(true);
    }
    Layout();
}

void WBOPanel::Update(Tools::Broadcaster* origin)
{
    ParamPanelBase::Update(origin);
    UpdateWBOModeControl();
}

void WBOPanel::OnTimer()
{
    if (!source_ || !source_->HasWBORoi())
        return;
    gainRCtrl_->ResetValue();
    gainBCtrl_->ResetValue();
    gainGCtrl_->ResetValue();
}

void WBOPanel::OnMethod(wxCommandEvent&)
{
    if (!source_)
        return;
    int value = TQ_WBO_Mode_NONE;
    if (onceButton_->GetValue())
        value = TQ_WBO_Mode_ONCE;
    else if (continuousButton_->GetValue())
        value = TQ_WBO_Mode_CONTINUOUS;
    else if (manualButton_->GetValue())
        value = TQ_WBO_Mode_MANUAL;
    try {
        source_->channel_.SetParam(TQ_WBO_Mode, value);
    } catch (const Zendrel::Exception& error) {
        // The buttons show the driver's mode again.
        WidgetsBase::ShowMessage(nullptr, Tools::ToWx(error.What()), wxOK | wxICON_EXCLAMATION | wxCENTRE);
        UpdateWBOModeControl();
        return;
    }
    methodControl_.ApplyValue();
}

void WBOPanel::OnModeUI(wxUpdateUIEvent& event)
{
    if (!source_) {
        event.Enable(false);
        return;
    }
    Tessacq_Parameter mode(&source_->channel_, TQ_WBO_Mode, true, "");
    mode.UpdateValues();
    event.Enable(mode.IsAvailable());
}

void WBOPanel::OnDefault(wxCommandEvent&)
{
    if (!source_)
        return;
    const std::array<TqSpinCtrl*, 4> area{orgXCtrl_, orgYCtrl_, widthCtrl_, heightCtrl_};
    try {
        for (size_t i = 0; i < area.size(); ++i) {
            int value = 0;
            source_->channel_.GetParam(kDefaultAreaIds[i], value);
            area[i]->SetValue(value);
            area[i]->ApplyValue();
        }
    } catch (const Zendrel::Exception&) {
        // What was applied stays; the rest keeps its value.
    }
}

void WBOPanel::OnDefaultUI(wxUpdateUIEvent& event)
{
    event.Enable(orgXCtrl_->IsEnabled());
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
