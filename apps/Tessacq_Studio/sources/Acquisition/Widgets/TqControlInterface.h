#pragma once

#include "Acquisition/ParameterChangeOrigin.h"

#include "binding/Exception.h"

#include <wx/string.h>

class wxUpdateUIEvent;
class wxWindow;

namespace Zendrel::TessacqStudio::Acquisition {
class Tessacq_Parameter;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// What every control bound to one driver parameter shares: the binding, the edit in progress, the
/// error boxes, an optional second parameter written after each change, and the notification of the
/// observers, which learn from this object which parameter changed.
///
/// GUI thread only. Every operation may read or write the driver. A control that is not bound answers
/// false and writes nothing.
class TqControlInterface : public ParameterChangeOrigin {
public:
    TqControlInterface() = default;
    virtual ~TqControlInterface();
    TqControlInterface(const TqControlInterface&) = delete;
    TqControlInterface& operator=(const TqControlInterface&) = delete;

    /// Binds the control to parameter `id` of `handler`, which it borrows, and shows it. The handlers
    /// are connected once in the control's life, on the first binding that asks for them. With
    /// `keepEnabled` the parameter's availability never disables the control. Answers ResetControl().
    virtual bool InitControl(const ObjectHandler* handler, wxString name, unsigned int id,
                             bool connectHandlers, bool keepEnabled);
    /// Forgets the parameter, the second parameter and any pending edit.
    virtual void ClearControl();
    /// Writes the second parameter, if any, and notifies the observers. False when nothing was
    /// notified: the program is closing, a write failed, or nothing is bound.
    virtual bool ApplyValue();
    /// Shows the driver's value again.
    virtual bool ResetValue() { return false; }
    /// Shows the driver's range, choices and value again.
    virtual bool ResetControl() { return ResetValue(); }
    /// Notifies the observers.
    virtual void RestoreDefaultValue();
    virtual void ConnectHandlers() {}

    /// Applies a value that was typed and not applied yet.
    void HandlePendingModification();

    /// Show the text in a box while `m_showMessages` is set. A driver overflow gets its own text.
    void DisplayMessage(Zendrel::Exception& e);
    void DisplayMessage(Zendrel::Tessacq::Exception& e);

    /// After each change, `value` goes to parameter `id` of the same object. Call it after every
    /// InitControl, which drops it.
    void SetSecondaryParam(unsigned int id, int value);
    /// From now on numbers are written to every element of the collection.
    void UseCollectionMode();

    /// Enables the control from the parameter's availability.
    void UpdateUI(wxUpdateUIEvent& e);

    /// Hooks for a help text; they show nothing.
    void DisplayHelp() {}
    void DisplayHelp(Tessacq_Parameter& /*parameter*/) {}

    bool HasFilter() const;
    /// Makes the parameter's description the tool tip of `w`, when it has one.
    void SetDescription(wxWindow* w) const;

    const ObjectHandler* GetObjectHandler() const override { return m_objectHandler; }
    TqParamId GetParamId() const override { return m_paramId; }
    bool GetCollectionMode() const override;
    bool IsBound() const { return m_parameter != nullptr; }

    wxString m_paramName;
    /// A value was typed and not applied yet.
    bool m_modified = false;
    bool m_connectHandlers = false;
    bool m_handlersConnected = false;
    /// Only the values that the driver's filter allows are offered. Set it before InitControl.
    bool m_useFilter = true;
    bool m_keepEnabled = false;
    /// Owned.
    Tessacq_Parameter* m_parameter = nullptr;
    bool m_showMessages = true;
    const ObjectHandler* m_objectHandler = nullptr;
    unsigned int m_paramId = 0xFFFFFFFF;
    /// Owned.
    Tessacq_Parameter* m_secondaryParameter = nullptr;
    int m_secondaryValue = 0;

protected:
    /// Runs `write`, then ApplyValue of this class, and shows the value that the driver then holds. A
    /// refused write is shown, the driver's value comes back, and the answer is false.
    template <typename Write>
    bool WriteAndApply(Write write);
    /// The whole of a typed text as a number. Throws a Tools::Exception that says it is none.
    static int ParseTypedInteger(const wxString& typed);
    static double ParseTypedFloat(const wxString& typed);
    /// What the parameter's range is now, for a message; empty when it has none that can be told.
    wxString RangeText() const;
    /// Shows the error, then the driver's value again.
    bool Refuse(Zendrel::Exception& e);
    bool Refuse(Zendrel::Tessacq::Exception& e);
};

template <typename Write>
bool TqControlInterface::WriteAndApply(Write write)
{
    if (!m_parameter)
        return false;
    try {
        write(*m_parameter);
    } catch (Zendrel::Tessacq::Exception& e) {
        return Refuse(e);
    } catch (Zendrel::Exception& e) {
        return Refuse(e);
    }
    // The driver may have rounded the value, or a camera may hold another.
    const bool applied = TqControlInterface::ApplyValue();
    if (applied)
        ResetValue();
    return applied;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
