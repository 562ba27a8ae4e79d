#pragma once

#include "Tools/ObserverDP.h"
#include "WidgetsBase/MainTimer.h"

#include <wx/defs.h>

#include <set>
#include <string>
#include <vector>

class wxSizer;
class wxWindow;

namespace Zendrel::TessacqStudio::Acquisition {
class Tessacq_Parameter;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class TqControlInterface;

/// What the control factory needs to build one control.
struct ControlCreationInfo {
    wxWindow* parent = nullptr;
    /// May be a temporary: the control binds a parameter of its own.
    Tessacq_Parameter* parameter = nullptr;
    int width = 160;
    /// Slider and spin control side by side, else stacked.
    bool horizontal = true;
    int border = 5;
    /// wxEXPAND and wxALIGN_CENTER_VERTICAL are always added.
    int sizerFlags = wxALL;
    /// The caption of a check box; empty takes the one that the studio knows for the parameter.
    std::string label;
};

/// The base of the panels that show driver parameters as controls. It builds the controls, keeps them
/// in step after a change, applies what was typed before the panel goes, and re-reads the parameters
/// that its owner names once a second.
///
/// GUI thread only. The parameter list and the observer are borrowed; the controls belong to their
/// parent windows.
class ParamPanelBase : public Tools::Observer, public WidgetsBase::TimerObserver {
public:
    ParamPanelBase();
    virtual ~ParamPanelBase();
    ParamPanelBase(const ParamPanelBase&) = delete;
    ParamPanelBase& operator=(const ParamPanelBase&) = delete;

    /// Keeps the three and builds the controls. `params` must outlive the panel's use of it.
    void Initialize(Tools::Observer* observer, std::vector<Tessacq_Parameter>* params,
                    bool keepControlsEnabled);

    using Tools::Observer::Update;
    /// Refreshes every control but `origin`; a null origin refreshes them all.
    void Update(Tools::Broadcaster* origin) override;
    virtual void HandlePendingModification();
    void OnTimer() override;
    virtual void InitControls() = 0;

    /// Builds the control that suits the parameter, puts it into `sizer`, binds and registers it.
    /// Answers null for a type that has no control. A driver error passes to the caller.
    TqControlInterface* CreateControlInSizer(const ControlCreationInfo& info, wxSizer* sizer);
    TqControlInterface* CreateControlInSizer(wxWindow* parent, wxSizer* sizer, Tessacq_Parameter* param,
                                             int width, bool horizontal, int border, int sizerFlags);
    TqControlInterface* CreateControlInSizer(wxWindow* parent, wxSizer* sizer, Tessacq_Parameter* param);

    /// Registers a control, and the panel's observer with it.
    void AddControlToArray(TqControlInterface* control);
    void ResetControlValues(Tools::Broadcaster* origin);
    /// Unbinds every control.
    void ClearControls();
    void SetSecondaryParam(unsigned int id, int value);
    void UseCollectionMode();
    /// Shows every control's value again.
    void UpdateValues();

    std::vector<Tessacq_Parameter>* m_params = nullptr;
    Tools::Observer* m_observer = nullptr;
    std::vector<TqControlInterface*> m_controls;
    bool m_keepControlsEnabled = false;
    /// The controls of these parameters are re-read at each tick of the main timer.
    std::set<unsigned int> m_timerParamIds;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
