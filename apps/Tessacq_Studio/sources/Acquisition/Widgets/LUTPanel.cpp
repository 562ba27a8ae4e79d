#include "Acquisition/Widgets/LUTPanel.h"

#include "Acquisition/IFGSource.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/Widgets/RGBYPanel.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/PlotWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <tessacq_params.h>

#include <array>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;
using WidgetsBase::PlotWindow;

const wxSize kNormalPlotSize{240, 240};
const wxSize kExpertPlotSize{150, 150};
constexpr int kPlotMarginPx = 20;
constexpr long kMessageStyle = wxOK | wxICON_EXCLAMATION | wxCENTRE;

constexpr char kNormalHint[] = "button to switch to \"Expert\" view    ";
constexpr char kExpertHint[] = "button to switch to \"Normal\" view    ";
constexpr char kSwitchQuestion[] =
    "Switching to the \"Normal\" view will keep the values associated to the green "
    "component and erase other values.";

/// Element k of a lookup-table parameter is colour component k; 1 is green.
constexpr int kGreenElement = 1;

struct MethodParameter {
    const char* label;
    TqParamId id;
};

constexpr std::array<MethodParameter, 4> kResponseControlParameters{{
    {"Contrast", TQ_LUT_Contrast},
    {"Brightness", TQ_LUT_Brightness},
    {"Visibility", TQ_LUT_Visibility},
    {"Negative", TQ_LUT_Negative},
}};
constexpr std::array<MethodParameter, 2> kEmphasisParameters{{
    {"Emphasis", TQ_LUT_Emphasis},
    {"Negative", TQ_LUT_Negative},
}};
constexpr std::array<MethodParameter, 5> kThresholdParameters{{
    {"SlicingLevel", TQ_LUT_SlicingLevel},
    {"SlicingBand", TQ_LUT_SlicingBand},
    {"LightResponse", TQ_LUT_LightResponse},
    {"BandResponse", TQ_LUT_BandResponse},
    {"DarkResponse", TQ_LUT_DarkResponse},
}};

/// The curve that each check box of the expert view shows.
struct ComponentCurve {
    wxWindowID checkBoxId;
    const char* curve;
};

constexpr std::array<ComponentCurve, 4> kComponentCurves{{
    {LUTPanel::kRedId, "Red"},
    {LUTPanel::kGreenId, "Green"},
    {LUTPanel::kBlueId, "Blue"},
    {LUTPanel::kLuminanceId, "Black"},
}};

} // namespace

wxIMPLEMENT_CLASS(LUTPanel, wxPanel);

wxBEGIN_EVENT_TABLE(LUTPanel, wxPanel)
    EVT_RADIOBUTTON(LUTPanel::kResponseControlId, LUTPanel::OnMethod)
    EVT_RADIOBUTTON(LUTPanel::kEmphasisId, LUTPanel::OnMethod)
    EVT_RADIOBUTTON(LUTPanel::kThresholdId, LUTPanel::OnMethod)
    EVT_CHECKBOX(LUTPanel::kRedId, LUTPanel::OnDrawing)
    EVT_CHECKBOX(LUTPanel::kGreenId, LUTPanel::OnDrawing)
    EVT_CHECKBOX(LUTPanel::kBlueId, LUTPanel::OnDrawing)
    EVT_CHECKBOX(LUTPanel::kLuminanceId, LUTPanel::OnDrawing)
    EVT_BUTTON(LUTPanel::kResetId, LUTPanel::OnReset)
wxEND_EVENT_TABLE()

LUTPanel::LUTPanel() = default;

LUTPanel::LUTPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool LUTPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxPanel::Create(parent, id, pos, size, style, "panel"))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    source_ = nullptr;
    sourceNode_ = nullptr;
    expertView_ = false;
    rightParamPanel_ = nullptr;
    return true;
}

void LUTPanel::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* methods = new wxStaticBoxSizer(wxHORIZONTAL, this, "Lookup Table Method");
    sizer->Add(methods, 0, wxEXPAND | wxALL, kBorder);
    wxWindow* methodBox = methods->GetStaticBox();
    responseControlButton_ = new wxRadioButton(methodBox, kResponseControlId, "Response Control",
                                               wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    responseControlButton_->SetValue(true);
    methods->Add(responseControlButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    methods->Add(kBorder, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    emphasisButton_ = new wxRadioButton(methodBox, kEmphasisId, "Emphasis");
    methods->Add(emphasisButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    methods->Add(kBorder, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    thresholdButton_ = new wxRadioButton(methodBox, kThresholdId, "Threshold");
    methods->Add(thresholdButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    plotSizer_ = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(plotSizer_, 0, wxEXPAND | wxALL, kBorder);
    normalPlot_ = new PlotWindow(this, kNormalPlotId, wxDefaultPosition, kNormalPlotSize, wxSIMPLE_BORDER);
    plotSizer_->Add(normalPlot_, 0, wxSHAPED | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    expertBoxSizer_ = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    plotSizer_->Add(expertBoxSizer_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    wxWindow* expertBox = expertBoxSizer_->GetStaticBox();
    expertPlot_ =
        new PlotWindow(expertBox, kExpertPlotId, wxDefaultPosition, kExpertPlotSize, wxSIMPLE_BORDER);
    expertBoxSizer_->Add(expertPlot_, 0, wxSHAPED | wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    componentSizer_ = new wxBoxSizer(wxHORIZONTAL);
    expertBoxSizer_->Add(componentSizer_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    constexpr std::array<const char*, 4> componentLabels{"R", "G", "B", "Y"};
    for (size_t i = 0; i < kComponentCurves.size(); ++i) {
        auto* checkBox = new wxCheckBox(expertBox, kComponentCurves[i].checkBoxId, componentLabels[i]);
        checkBox->SetValue(true);
        componentSizer_->Add(checkBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        luminanceCheckBox_ = checkBox;
    }
    rightPanel_ = new wxPanel(this, kRightPanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    plotSizer_->Add(rightPanel_, 1, wxEXPAND | wxALL, kBorder);

    separatorLine_ = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    sizer->Add(separatorLine_, 0, wxEXPAND | wxALL, kBorder);

    auto* hintRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(hintRow, 0, wxEXPAND | wxALL, kBorder);
    hintRow->Add(new wxStaticText(this, wxID_STATIC, "Use the"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    hintRow->Add(new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("table")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    viewHint_ = new wxStaticText(this, wxID_STATIC, kNormalHint);
    hintRow->Add(viewHint_, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    hintRow->Add(new wxButton(this, kResetId, "Reset"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
}

void LUTPanel::Initialize(Source* source, SourceNode* node)
{
    auto* frameGrabber = dynamic_cast<IFGSource*>(source);
    if (!frameGrabber || !(frameGrabber->type_ & SourceType::FrameGrabber)) {
        source_ = nullptr;
        sourceNode_ = nullptr;
        normalPlot_->m_drawCurves = false;
        expertPlot_->m_drawCurves = false;
        return;
    }
    source_ = frameGrabber;
    sourceNode_ = node;
    normalPlot_->m_drawXRangeLabels = false;
    expertPlot_->m_drawXRangeLabels = false;

    if (sourceNode_) {
        m_observer = sourceNode_;
        sourceNode_->AddObserver(this);
        methodControl_.InitControl(&source_->channel_, "Method", TQ_LUT_Method, false, false);
        methodControl_.AddObserver(sourceNode_);
        AddControlToArray(&methodControl_);
    }

    if (!ShowMethod())
        ApplyMethodValue();
    expertView_ = MustUseExpertView();
    UpdatePanels();
}

bool LUTPanel::ShowMethod()
{
    for (wxRadioButton* button : {responseControlButton_, emphasisButton_, thresholdButton_})
        button->SetValue(false);
    int method = 0;
    source_->channel_.GetParam(TQ_LUT_Method, method);
    switch (method) {
    case TQ_LUT_Method_EMPHASIS: emphasisButton_->SetValue(true); return true;
    case TQ_LUT_Method_THRESHOLD: thresholdButton_->SetValue(true); return true;
    default: responseControlButton_->SetValue(true); return method == TQ_LUT_Method_RESPONSE_CONTROL;
    }
}

void LUTPanel::ApplyMethodValue()
{
    int method = TQ_LUT_Method_RESPONSE_CONTROL;
    if (emphasisButton_->GetValue())
        method = TQ_LUT_Method_EMPHASIS;
    else if (thresholdButton_->GetValue())
        method = TQ_LUT_Method_THRESHOLD;
    source_->channel_.SetParam(TQ_LUT_Method, method);
    methodControl_.ApplyValue();
    source_->channel_.SetParam(TQ_LUT_StoreIndex, 1);
}

void LUTPanel::OnMethod(wxCommandEvent&)
{
    if (!source_)
        return;
    Freeze();
    try {
        ApplyMethodValue();
    } catch (const Zendrel::Exception& error) {
        // The buttons show the driver's method again.
        Thaw();
        WidgetsBase::ShowMessage(nullptr, Tools::ToWx(error.What()), kMessageStyle);
        Freeze();
        try {
            ShowMethod();
        } catch (const Zendrel::Exception&) {
        }
    }
    UpdateRightPanel();
    Thaw();
}

void LUTPanel::RetrieveLUTParameters()
{
    parameters_.clear();
    const auto append = [this](const auto& table) {
        for (const MethodParameter& entry : table) {
            Tessacq_Parameter& parameter =
                parameters_.emplace_back(&source_->channel_, entry.id, true, entry.label);
            parameter.UpdateInformation();
        }
    };
    if (responseControlButton_->GetValue())
        append(kResponseControlParameters);
    else if (emphasisButton_->GetValue())
        append(kEmphasisParameters);
    else
        append(kThresholdParameters);
}

bool LUTPanel::ColorFormatContains(const char* text) const
{
    if (!source_)
        return false;
    try {
        std::string format;
        source_->channel_.GetParam(TQ_ColorFormat, format);
        return format.find(text) != std::string::npos;
    } catch (const Zendrel::Exception&) {
        return false;
    }
}

bool LUTPanel::HasExpertView() const
{
    return ColorFormatContains("RGB");
}

bool LUTPanel::HasLuminance() const
{
    return ColorFormatContains("Y");
}

bool LUTPanel::MustUseExpertView()
{
    if (!HasExpertView())
        return false;
    if (parameters_.empty())
        RetrieveLUTParameters();
    for (const Tessacq_Parameter& parameter : parameters_) {
        if (!parameter.HasCollectionTheSameValue())
            return true;
    }
    return false;
}

void LUTPanel::CreateRightPanel()
{
    RetrieveLUTParameters();
    wxPanel* panel = nullptr;
    ParamPanelBase* parameters = nullptr;
    if (expertView_) {
        auto* colours = new RGBYPanel(this, wxID_ANY, HasLuminance());
        panel = colours;
        parameters = colours;
    } else {
        auto* grid =
            new SingleGridControlsPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        panel = grid;
        parameters = grid;
    }
    parameters->Initialize(sourceNode_, &parameters_, false);
    // Each value is stored with the table that the channel computes from it.
    parameters->SetSecondaryParam(TQ_LUT_StoreIndex, 1);
    if (!expertView_)
        parameters->UseCollectionMode();
    plotSizer_->Add(panel, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    rightPanel_ = panel;
    rightParamPanel_ = parameters;
}

void LUTPanel::RemoveRightPanel()
{
    if (!rightPanel_)
        return;
    plotSizer_->Detach(rightPanel_);
    rightPanel_->Hide();
    rightPanel_->Destroy();
    rightPanel_ = nullptr;
    rightParamPanel_ = nullptr;
}

void LUTPanel::UpdateRightPanel()
{
    RemoveRightPanel();
    CreateRightPanel();
    GetSizer()->Layout();
}

void LUTPanel::UpdatePanels()
{
    viewHint_->SetLabel(expertView_ ? kExpertHint : kNormalHint);
    UpdatePlotWindow();
    UpdateRightPanel();
}

void LUTPanel::UpdatePlotWindow()
{
    plotSizer_->Show(normalPlot_, !expertView_);
    plotSizer_->Show(expertBoxSizer_, expertView_);

    const int entries = source_->GetLUTInputWidth();
    WidgetsBase::PlotInfo info;
    info.yScaleFactor = 1;
    info.xMin = 0;
    info.xMax = entries - 1;
    info.yMin = 0;
    info.yMax = source_->GetOutDataWidth("LUT") - 1;
    PlotWindow* plot = expertView_ ? expertPlot_ : normalPlot_;
    plot->Initialize(info, kPlotMarginPx);

    int* red = nullptr;
    int* green = nullptr;
    int* blue = nullptr;
    int* luminance = nullptr;
    if (!source_->GetLUTDataPointers(red, green, blue, luminance)) {
        plot->m_drawCurves = false;
        return;
    }
    if (expertView_) {
        plot->AddCurve("Red", red, entries);
        plot->AddCurve("Green", green, entries);
        plot->AddCurve("Blue", blue, entries);
        plot->AddCurve("Black", luminance, entries);
        const bool withLuminance = HasLuminance();
        componentSizer_->Show(luminanceCheckBox_, withLuminance);
        plot->DrawCurve("Black", withLuminance);
    } else {
        // In the normal view all the components are equal.
        plot->AddCurve("Black", red, entries);
    }
    plot->m_drawVerticalGrid = false;
    plot->m_drawCurves = true;
    source_->RefreshLUT();
    RefreshPlot();
}

void LUTPanel::RefreshPlot()
{
    (expertView_ ? expertPlot_ : normalPlot_)->Refresh();
}

void LUTPanel::OnDrawing(wxCommandEvent& event)
{
    for (const ComponentCurve& component : kComponentCurves) {
        if (component.checkBoxId == event.GetId())
            expertPlot_->DrawCurve(component.curve, event.IsChecked());
    }
    RefreshPlot();
}

bool LUTPanel::ChangeView()
{
    if (!source_)
        return false;
    std::vector<ParameterUpdateInfo> greenValues;
    if (expertView_ && MustUseExpertView()) {
        if (WidgetsBase::ShowMessage(nullptr, kSwitchQuestion, wxOK | wxCANCEL | kMessageStyle) != wxID_OK)
            return false;
        RetrieveGreenComponentValues(greenValues);
    }
    expertView_ = !expertView_;
    UpdatePanels();
    if (!greenValues.empty()) {
        ResetLUT();
        RestoreGreenComponentValues(greenValues);
        source_->RefreshLUT();
    }
    return true;
}

void LUTPanel::RetrieveGreenComponentValues(std::vector<ParameterUpdateInfo>& values)
{
    for (const Tessacq_Parameter& parameter : parameters_) {
        ParameterUpdateInfo& value = values.emplace_back();
        value.paramName = parameter.GetName();
        value.paramId = parameter.paramId_;
        const auto type = parameter.paramInfo_.Type;
        const bool isFloat = type == TQ_TYPE_FLOAT || type == TQ_TYPE_FLOAT_COLLECTION;
        value.valueType = isFloat ? TQ_TYPE_FLOAT : static_cast<int>(type);
        value.isCollection = true;
        value.elementCount = static_cast<unsigned>(parameter.RetrieveCollectionCount());
        if (isFloat)
            source_->channel_.GetParam(parameter.paramId_ + kGreenElement, value.floatValue);
        else
            source_->channel_.GetParam(parameter.paramId_ + kGreenElement, value.intValue);
    }
}

void LUTPanel::RestoreGreenComponentValues(const std::vector<ParameterUpdateInfo>& values)
{
    for (const ParameterUpdateInfo& value : values) {
        Tessacq_Parameter::SetParameterToValue(&source_->channel_, value);
        if (sourceNode_)
            sourceNode_->Update(value);
    }
}

void LUTPanel::ResetLUT()
{
    if (!source_)
        return;
    source_->ResetLUT();
    if (!sourceNode_)
        return;
    ParameterUpdateInfo reset;
    reset.paramName = "LUT_StoreIndex";
    reset.paramId = TQ_LUT_StoreIndex;
    reset.valueType = TQ_TYPE_INTEGER;
    reset.intValue = 0;
    reset.floatValue = 0;
    reset.isCollection = false;
    reset.elementCount = 0;
    sourceNode_->Update(reset);
}

void LUTPanel::OnReset(wxCommandEvent&)
{
    ResetLUT();
}

void LUTPanel::Update(Tools::Broadcaster* origin)
{
    if (!rightParamPanel_)
        return;
    ParamPanelBase::Update(origin);
    rightParamPanel_->Update(origin);
    RefreshPlot();
}

void LUTPanel::CleanBroadcaster()
{
    if (Tools::GlobalOptions::Exiting || !sourceNode_)
        return;
    sourceNode_->RemoveObserver(this);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
