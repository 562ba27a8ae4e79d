#include "Acquisition/Widgets/TqSpinCtrl.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "WidgetsBase/WindowHelpers.h"

#include <gtk/gtk.h>

#include <climits>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

/// Set while the focus leaves with a text that the toolkit would change, until it has shown the value.
constexpr char kKeepTextKey[] = "tessacq-keep-text";

/// A text that the toolkit would turn into a value of its own: the range's end for a number outside the
/// range, 0 or the low end for one that is no number.
bool WouldBeChanged(GtkSpinButton* button)
{
    long number = 0;
    if (!wxString::FromUTF8(gtk_entry_get_text(GTK_ENTRY(button))).Trim(true).Trim(false).ToLong(&number))
        return true;
    double min = 0;
    double max = 0;
    gtk_spin_button_get_range(button, &min, &max);
    return number < min || number > max;
}

/// The toolkit's reading of the text, which keeps the value shown for such a text.
gint ReadOrKeep(GtkSpinButton* button, gdouble* value, gpointer /*data*/)
{
    if (!WouldBeChanged(button))
        return FALSE;
    *value = gtk_spin_button_get_value(button);
    return GTK_INPUT_ERROR;
}

/// The toolkit reads the text as the focus leaves, before the handlers of the control learn of it, and
/// then shows the value instead. That once, the text stays for them.
gboolean KeepTextOnLeaving(GtkWidget* widget, GdkEventFocus* /*event*/, gpointer /*data*/)
{
    const bool keep = WouldBeChanged(GTK_SPIN_BUTTON(widget));
    g_object_set_data(G_OBJECT(widget), kKeepTextKey, GINT_TO_POINTER(keep));
    return FALSE;
}

gboolean ShowValueOnce(GtkSpinButton* button, gpointer /*data*/)
{
    if (!g_object_get_data(G_OBJECT(button), kKeepTextKey))
        return FALSE;
    g_object_set_data(G_OBJECT(button), kKeepTextKey, nullptr);
    return TRUE;
}

gboolean StopKeeping(GtkWidget* widget, GdkEventFocus* /*event*/, gpointer /*data*/)
{
    g_object_set_data(G_OBJECT(widget), kKeepTextKey, nullptr);
    return FALSE;
}

} // namespace

void LeaveTypedTextToTheHandlers(wxSpinCtrl& spin)
{
    GtkWidget* widget = spin.GetHandle();
    g_signal_connect(widget, "input", G_CALLBACK(ReadOrKeep), nullptr);
    g_signal_connect(widget, "output", G_CALLBACK(ShowValueOnce), nullptr);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(KeepTextOnLeaving), nullptr);
    g_signal_connect_after(widget, "focus-out-event", G_CALLBACK(StopKeeping), nullptr);
}

bool UpdateSpinRange(wxSpinCtrl& spin, int min, int max)
{
    if (spin.GetMin() == min && (spin.GetMax() == max || spin.GetMax() == INT_MIN))
        return false;
    spin.SetRange(min, max);
    FitSpinToRange(spin);
    return true;
}

void FitSpinToRange(wxSpinCtrl& spin)
{
    // The theme sizes the text for the digits of the range, which the size that the control was given
    // did not know: narrower than that, GTK cannot place the arrows and complains.
    const wxSize given = spin.GetMinSize();
    spin.SetMinSize(wxDefaultSize);
    spin.InvalidateBestSize();
    WidgetsBase::SetSizeAtLeast(spin, given);
}

TqSpinCtrl::TqSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style, int min, int max, int initial, const wxString& name)
    : wcuSpinCtrl(parent, id, value, pos, size, style, min, max, initial, name)
{
}

bool TqSpinCtrl::ApplyValue()
{
    m_modified = false;
    // The toolkit's own value would be the text clamped to the range, and 0 for a text that is no number.
    const wxString typed = GetTextValue();
    return WriteAndApply(
        [&](Tessacq_Parameter& parameter) { parameter.SetIntegerValue(ParseTypedInteger(typed)); });
}

bool TqSpinCtrl::ResetValue()
{
    if (!m_parameter)
        return false;
    m_modified = false;
    SetValue(m_parameter->GetIntegerValue());
    return true;
}

bool TqSpinCtrl::ResetControl()
{
    if (!m_parameter)
        return false;
    Tessacq_Parameter parameter(m_objectHandler, m_paramId, true, "");
    const bool ok = parameter.UpdateValues();
    if (ok) {
        UpdateSpinRange(*this, parameter.GetMin(), parameter.GetMax());
        SetValue(parameter.GetIntegerValue());
    }
    return ok;
}

void TqSpinCtrl::RestoreDefaultValue()
{
    if (!m_parameter)
        return;
    m_modified = false;
    try {
        m_parameter->RestoreDefaultValue();
    } catch (Zendrel::Exception& e) {
        DisplayMessage(e);
    }
    ResetValue();
    NotifyObservers();
}

void TqSpinCtrl::ConnectHandlers()
{
    LeaveTypedTextToTheHandlers(*this);
    Bind(wxEVT_SPINCTRL, &TqSpinCtrl::OnSpinCtrl, this, GetId());
    BindEditEvents(*this);
}

void TqSpinCtrl::OnSpinCtrl(wxSpinEvent& /*event*/)
{
    m_showMessages = false;
    ApplyValue();
    m_showMessages = true;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
