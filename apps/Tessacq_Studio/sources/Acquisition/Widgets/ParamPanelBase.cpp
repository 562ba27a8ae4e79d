#include "Acquisition/Widgets/ParamPanelBase.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqCheckBox.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "Acquisition/Widgets/TqStaticText.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Acquisition/Widgets/TqTextCtrlFloat.h"
#include "Tools/Text.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/sizer.h>

#include <algorithm>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

/// A control of a type, and the window that it is.
struct Built {
    wxWindow* window = nullptr;
    TqControlInterface* control = nullptr;
};

template <typename Control>
Built Make(Control* control)
{
    return {control, control};
}

Built BuildControl(const ControlCreationInfo& info, Tessacq_Parameter& parameter)
{
    const wxSize size = wxDefaultSize; // the width is a minimum, given below
    wxWindow* parent = info.parent;
    if (parameter.IsGetOnly() && parameter.CanUseStaticCtrl()) {
        return Make(new TqStaticText(parent, wxID_ANY, Tools::ToWx(parameter.GetStringValue()),
                                     wxDefaultPosition, size, 0, "staticText"));
    }
    if (parameter.booleanInfo_.isBoolean_) {
        const std::string& caption = info.label.empty() ? parameter.booleanInfo_.caption_ : info.label;
        return Make(new TqCheckBox(parent, wxID_ANY, Tools::ToWx(caption), wxDefaultPosition, size, 0));
    }
    switch (parameter.paramInfo_.Type) {
    case TQ_TYPE_ENUM:
        return Make(new TqComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, 0, nullptr,
                                   wxCB_READONLY, wxDefaultValidator, "comboBox"));
    case TQ_TYPE_INTEGER:
        if (parameter.UseSlider()) {
            auto* panel = new TqSliderAndSpinPanel;
            panel->SetOrientation(info.horizontal ? wxHORIZONTAL : wxVERTICAL);
            panel->Create(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL);
            return Make(panel);
        }
        return Make(new TqSpinCtrl(parent, wxID_ANY, "0", wxDefaultPosition, size, wxSP_ARROW_KEYS, 0, 100, 0,
                                   "wxSpinCtrl"));
    case TQ_TYPE_STRING:
        return Make(new TqTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, 0));
    case TQ_TYPE_FLOAT:
        if (parameter.floatInfo_.presetRange_)
            return Make(new TqSpinCtrlFloat(parent, wxID_ANY, wxDefaultPosition, size, 0));
        return Make(new TqTextCtrlFloat(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, 0));
    default: return {};
    }
}

/// The control fills its cell and is centred on its row. A box sizer cannot do both, and the toolkit
/// refuses to be asked: there it only fills.
int ItemAlignment(wxSizer* sizer)
{
    return dynamic_cast<wxBoxSizer*>(sizer) ? wxEXPAND : wxEXPAND | wxALIGN_CENTER_VERTICAL;
}

} // namespace

ParamPanelBase::ParamPanelBase()
{
    WidgetsBase::MainTimer::GetInstance()->AddObserver(this, 1);
}

ParamPanelBase::~ParamPanelBase()
{
    WidgetsBase::MainTimer::GetInstance()->RemoveObserver(this);
}

void ParamPanelBase::Initialize(Tools::Observer* observer, std::vector<Tessacq_Parameter>* params,
                                bool keepControlsEnabled)
{
    m_observer = observer;
    m_params = params;
    m_keepControlsEnabled = keepControlsEnabled;
    InitControls();
}

void ParamPanelBase::Update(Tools::Broadcaster* origin)
{
    ResetControlValues(origin);
}

void ParamPanelBase::ResetControlValues(Tools::Broadcaster* origin)
{
    for (TqControlInterface* control : m_controls) {
        if (static_cast<Tools::Broadcaster*>(control) != origin)
            control->ResetControl();
    }
}

void ParamPanelBase::HandlePendingModification()
{
    for (TqControlInterface* control : m_controls)
        control->HandlePendingModification();
}

void ParamPanelBase::ClearControls()
{
    for (TqControlInterface* control : m_controls)
        control->ClearControl();
}

void ParamPanelBase::SetSecondaryParam(unsigned int id, int value)
{
    for (TqControlInterface* control : m_controls)
        control->SetSecondaryParam(id, value);
}

void ParamPanelBase::UseCollectionMode()
{
    for (TqControlInterface* control : m_controls)
        control->UseCollectionMode();
}

void ParamPanelBase::UpdateValues()
{
    for (TqControlInterface* control : m_controls)
        control->ResetValue();
}

void ParamPanelBase::OnTimer()
{
    if (m_timerParamIds.empty())
        return;
    for (TqControlInterface* control : m_controls) {
        if (m_timerParamIds.contains(control->m_paramId))
            control->ResetValue();
    }
}

void ParamPanelBase::AddControlToArray(TqControlInterface* control)
{
    m_controls.push_back(control);
    if (m_observer)
        control->AddObserver(m_observer);
}

TqControlInterface* ParamPanelBase::CreateControlInSizer(const ControlCreationInfo& info, wxSizer* sizer)
{
    Tessacq_Parameter& parameter = *info.parameter;
    parameter.UpdateValues();
    const Built built = BuildControl(info, parameter);
    if (!built.control)
        return nullptr;
    sizer->Add(built.window, 0, info.sizerFlags | ItemAlignment(sizer), info.border);
    const bool isStatic = dynamic_cast<TqStaticText*>(built.control) != nullptr;
    built.control->InitControl(parameter.objectHandler_, Tools::ToWx(parameter.GetName()), parameter.paramId_,
                               !isStatic, m_keepControlsEnabled);
    // After the binding, which gives the control the room that its range needs.
    WidgetsBase::SetSizeAtLeast(*built.window, {info.width, -1});
    AddControlToArray(built.control);
    return built.control;
}

TqControlInterface* ParamPanelBase::CreateControlInSizer(wxWindow* parent, wxSizer* sizer,
                                                         Tessacq_Parameter* param, int width, bool horizontal,
                                                         int border, int sizerFlags)
{
    ControlCreationInfo info;
    info.parent = parent;
    info.parameter = param;
    info.width = width;
    info.horizontal = horizontal;
    info.border = border;
    info.sizerFlags = sizerFlags;
    return CreateControlInSizer(info, sizer);
}

TqControlInterface* ParamPanelBase::CreateControlInSizer(wxWindow* parent, wxSizer* sizer,
                                                         Tessacq_Parameter* param)
{
    return CreateControlInSizer(parent, sizer, param, 160, true, 5, wxALL);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
