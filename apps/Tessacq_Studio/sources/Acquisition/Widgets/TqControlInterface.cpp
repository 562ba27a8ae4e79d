#include "Acquisition/Widgets/TqControlInterface.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Exception.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/event.h>
#include <wx/window.h>

#include <climits>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

constexpr char kOverflowText[] = "Overflow detected !";
constexpr char kNotAnInteger[] = "The given value is not an integer number";
constexpr char kNotAFloat[] = "The given value is not a float number";

} // namespace

TqControlInterface::~TqControlInterface()
{
    TqControlInterface::ClearControl();
}

bool TqControlInterface::InitControl(const ObjectHandler* handler, wxString name, unsigned int id,
                                     bool connectHandlers, bool keepEnabled)
{
    ClearControl();
    m_objectHandler = handler;
    m_paramName = name;
    m_connectHandlers = connectHandlers;
    m_paramId = id;
    m_keepEnabled = keepEnabled;
    m_parameter = new Tessacq_Parameter(m_objectHandler, m_paramId, m_useFilter, Tools::FromWx(m_paramName));
    m_parameter->UpdateValues();
    if (m_connectHandlers && !m_handlersConnected) {
        ConnectHandlers();
        m_handlersConnected = true;
    }
    return ResetControl();
}

void TqControlInterface::ClearControl()
{
    m_modified = false;
    delete m_parameter;
    m_parameter = nullptr;
    delete m_secondaryParameter;
    m_secondaryParameter = nullptr;
    m_objectHandler = nullptr;
}

bool TqControlInterface::ApplyValue()
{
    if (Tools::GlobalOptions::Exiting || !m_parameter)
        return false;
    if (m_secondaryParameter) {
        try {
            m_secondaryParameter->SetIntegerValue(m_secondaryValue);
        } catch (Zendrel::Tessacq::Exception& e) {
            return Refuse(e);
        } catch (Zendrel::Exception& e) {
            return Refuse(e);
        }
    }
    NotifyObservers();
    return true;
}

void TqControlInterface::RestoreDefaultValue()
{
    NotifyObservers();
}

void TqControlInterface::HandlePendingModification()
{
    if (m_modified)
        ApplyValue();
}

bool TqControlInterface::Refuse(Zendrel::Exception& e)
{
    DisplayMessage(e);
    ResetValue();
    return false;
}

bool TqControlInterface::Refuse(Zendrel::Tessacq::Exception& e)
{
    DisplayMessage(e);
    ResetValue();
    return false;
}

void TqControlInterface::DisplayMessage(Zendrel::Exception& e)
{
    if (!m_showMessages)
        return;
    const char* text = e.What();
    WidgetsBase::ShowMessage(nullptr, Tools::ToWx(text ? text : ""), wxOK | wxCENTRE | wxICON_EXCLAMATION);
}

void TqControlInterface::DisplayMessage(Zendrel::Tessacq::Exception& e)
{
    if (!m_showMessages)
        return;
    const wxString range = e.GetCode() == TQ_RANGE_ERROR ? RangeText() : wxString();
    if (e.GetCode() == TQ_OVERFLOW)
        WidgetsBase::ShowMessage(nullptr, kOverflowText, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    else if (!range.empty())
        WidgetsBase::ShowMessage(nullptr, Tools::ToWx(e.What() ? e.What() : "") + ": " + range,
                                 wxOK | wxCENTRE | wxICON_EXCLAMATION);
    else
        DisplayMessage(static_cast<Zendrel::Exception&>(e));
}

wxString TqControlInterface::RangeText() const
{
    if (!m_parameter)
        return {};
    // The range may depend on other parameters, so it is read as it stands now.
    Tessacq_Parameter parameter(m_objectHandler, m_paramId, true, "");
    if (!parameter.UpdateValues())
        return {};
    switch (parameter.paramInfo_.Type) {
    case TQ_TYPE_INTEGER:
        return wxString::Format("the value must lie between %d and %d", parameter.GetMin(),
                                parameter.GetMax());
    case TQ_TYPE_FLOAT:
        if (!parameter.floatInfo_.presetRange_)
            return {};
        return "the value must lie between " + wxString::FromCDouble(parameter.floatInfo_.min_) + " and " +
               wxString::FromCDouble(parameter.floatInfo_.max_);
    default: return {};
    }
}

int TqControlInterface::ParseTypedInteger(const wxString& typed)
{
    long number = 0;
    if (!wxString(typed).Trim(true).Trim(false).ToLong(&number) || number < INT_MIN || number > INT_MAX)
        throw Tools::Exception(kNotAnInteger);
    return static_cast<int>(number);
}

double TqControlInterface::ParseTypedFloat(const wxString& typed)
{
    double number = 0;
    if (!wxString(typed).Trim(true).Trim(false).ToCDouble(&number))
        throw Tools::Exception(kNotAFloat);
    return number;
}

void TqControlInterface::SetSecondaryParam(unsigned int id, int value)
{
    m_secondaryValue = value;
    delete m_secondaryParameter;
    m_secondaryParameter = new Tessacq_Parameter(m_objectHandler, id, true, "");
    m_secondaryParameter->UpdateValues();
}

void TqControlInterface::UseCollectionMode()
{
    if (m_parameter)
        m_parameter->collectionMode_ = true;
}

bool TqControlInterface::GetCollectionMode() const
{
    return m_parameter && m_parameter->collectionMode_;
}

void TqControlInterface::UpdateUI(wxUpdateUIEvent& e)
{
    if (m_keepEnabled || !m_objectHandler || !m_parameter)
        return;
    if (!m_parameter->IsGetOnly())
        e.Enable(m_parameter->IsAvailable());
    else if (m_parameter->paramInfo_.Type != TQ_TYPE_STRING)
        e.Enable(false);
}

bool TqControlInterface::HasFilter() const
{
    return m_parameter && m_parameter->HasFilter();
}

void TqControlInterface::SetDescription(wxWindow* w) const
{
    if (!m_parameter || !w)
        return;
    if (const std::string description = m_parameter->RetrieveDescription(); !description.empty())
        w->SetToolTip(Tools::ToWx(description));
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
