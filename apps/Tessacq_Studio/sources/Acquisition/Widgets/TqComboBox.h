#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"

#include <wx/combobox.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Offers the allowed values of an enumeration parameter and writes a choice at once. A refused choice
/// shows no box: the driver's value comes back. The box starts disabled, and is enabled by a refresh
/// that finds a writable parameter with at least two values.
class TqComboBox : public wxComboBox, public TqControlInterface {
public:
    TqComboBox(wxWindow* parent, wxWindowID id, const wxString& value = {},
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, int n = 0,
               const wxString choices[] = nullptr, long style = wxCB_READONLY,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxComboBoxNameStr);
    TqComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
               const wxArrayString& choices, long style = wxCB_READONLY,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxComboBoxNameStr);

    /// Writes the selected item; false when none is selected.
    bool ApplyValue() override;
    bool ResetValue() override;
    /// Rebuilds the list from the driver. A failed read keeps the list and the enabled state.
    bool ResetControl() override;
    void ConnectHandlers() override;

    /// Enabled only for a writable parameter with more than one item.
    void EnableControl();
    /// Disabled, blank and without items.
    void MakeEmpty();
    /// The box destroys itself when it loses the focus.
    void DeleteOnKillFocus();

    /// A current value outside the allowed ones is added to the list; else the first item is shown.
    bool m_addCurrentValue = true;
    /// EnableControl disabled the box, and update-UI keeps it so.
    bool m_disabled = true;
    bool m_deleteOnKillFocus = false;

private:
    void Init();
    void OnItemSelected(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
