#include "Acquisition/Widgets/TqComboBox.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Text.h"

#include <wx/wupdlock.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

TqComboBox::TqComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, int n, const wxString choices[], long style,
                       const wxValidator& validator, const wxString& name)
    : wxComboBox(parent, id, value, pos, size, n, choices, style, validator, name)
{
    Init();
}

TqComboBox::TqComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, const wxArrayString& choices, long style,
                       const wxValidator& validator, const wxString& name)
    : wxComboBox(parent, id, value, pos, size, choices, style, validator, name)
{
    Init();
}

void TqComboBox::Init()
{
    m_addCurrentValue = true;
    Disable();
    m_disabled = true;
}

bool TqComboBox::ResetControl()
{
    wxWindowUpdateLocker frozen(this);
    if (!m_parameter || !m_parameter->UpdateValues())
        return false;
    Clear();
    for (const std::string& name : m_parameter->enumNames_)
        Append(Tools::ToWx(name));
    if (m_parameter->valueValid_) {
        ResetValue();
    } else if (const std::string current = m_parameter->GetStringValue();
               !current.empty() && m_addCurrentValue) {
        Append(Tools::ToWx(current));
        ResetValue();
    } else if (!IsListEmpty()) {
        SetSelection(0);
    }
    EnableControl();
    return true;
}

bool TqComboBox::ResetValue()
{
    if (!m_parameter)
        return false;
    const wxString current = Tools::ToWx(m_parameter->GetStringValue());
    const int index = FindString(current, true);
    SetSelection(index);
    if (index == wxNOT_FOUND && !HasFlag(wxCB_READONLY))
        SetValue(current);
    return true;
}

bool TqComboBox::ApplyValue()
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return false;
    const std::string text = Tools::FromWx(GetString(selection));
    return WriteAndApply([&](Tessacq_Parameter& parameter) { parameter.SetStringValue(text); });
}

void TqComboBox::EnableControl()
{
    const bool usable = m_parameter && !m_parameter->IsGetOnly() && GetCount() > 1;
    Enable(usable);
    m_disabled = !usable;
}

void TqComboBox::MakeEmpty()
{
    Clear();
    Disable();
    Append(" ");
    SetStringSelection(" ");
    Clear();
}

void TqComboBox::DeleteOnKillFocus()
{
    m_deleteOnKillFocus = true;
    Bind(wxEVT_KILL_FOCUS, &TqComboBox::OnKillFocus, this);
}

void TqComboBox::ConnectHandlers()
{
    Bind(wxEVT_COMBOBOX, &TqComboBox::OnItemSelected, this, GetId());
    Bind(wxEVT_UPDATE_UI, &TqComboBox::OnUpdateUI, this, GetId());
    Bind(wxEVT_SET_FOCUS, &TqComboBox::OnSetFocus, this);
}

void TqComboBox::OnItemSelected(wxCommandEvent& /*event*/)
{
    m_showMessages = false;
    ApplyValue();
    m_showMessages = true;
}

void TqComboBox::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (m_disabled)
        event.Enable(false);
    else
        UpdateUI(event);
}

void TqComboBox::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    DisplayHelp();
}

void TqComboBox::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_deleteOnKillFocus && !IsBeingDeleted())
        CallAfter([this] { Destroy(); });
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
