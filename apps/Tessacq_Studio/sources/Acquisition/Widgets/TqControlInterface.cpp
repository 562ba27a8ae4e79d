#include "Acquisition/Widgets/TqControlInterface.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/event.h>
#include <wx/window.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

constexpr char kOverflowText[] = "Overflow detected !";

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
    if (e.GetCode() == TQ_OVERFLOW)
        WidgetsBase::ShowMessage(nullptr, kOverflowText, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    else
        DisplayMessage(static_cast<Zendrel::Exception&>(e));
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
