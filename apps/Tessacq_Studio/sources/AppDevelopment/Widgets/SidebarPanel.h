#pragma once

#include "Acquisition/Tessacq_Parameter.h"
#include "AppDevelopment/Widgets/FoldPanelBar.h"
#include "Tools/ObserverDP.h"
#include "WidgetsBase/WindowTitle.h"

#include <wx/panel.h>

#include <vector>

class wxBoxSizer;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
class QuickParamsPanel;
}

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class AnalysisWindow;

/// A fold bar that tells its observers, with Refresh, when one of its rows folds or unfolds.
class BroadcastingFoldPanelBar : public FoldPanelBar, public Tools::Broadcaster {
public:
    BroadcastingFoldPanelBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                             long extraStyle);

protected:
    void OnPressCaption(FoldPanelItem* item) override;
};

/// The properties at the side of a source window: the source's primary parameters and, when it has
/// them, its white-balance gains, each in a fold of quick parameter panels.
class SidebarPanel : public wxPanel, public WidgetsBase::CloseWindowHandler {
public:
    SidebarPanel(wxWindow* parent, AnalysisWindow* window);

    /// The node of the source serves as `broadcaster` and `observer`. The lists must outlive the panel.
    void CreateControls(Tools::Broadcaster* broadcaster, Tools::Observer* observer,
                        std::vector<Acquisition::Tessacq_Parameter>* parameters,
                        std::vector<Acquisition::Tessacq_Parameter>* whiteBalanceParameters);
    void AddObserverToFoldPanelBar(Tools::Observer* observer);
    bool IsWhiteBalanceExpanded() const;
    /// Unbinds the controls from their parameters.
    void ClearControls();
    /// Takes the panels off the broadcaster that CreateControls was given.
    void CleanBroadcaster(Tools::Broadcaster* broadcaster);
    void HandleClose() override;

    BroadcastingFoldPanelBar* GetFoldBar() const { return foldBar_; }
    const std::vector<Acquisition::Widgets::QuickParamsPanel*>& GetPanels() const { return panels_; }

private:
    Acquisition::Widgets::QuickParamsPanel* AddPanel(FoldPanelItem* fold, Tools::Broadcaster* broadcaster,
                                                     Tools::Observer* observer,
                                                     std::vector<Acquisition::Tessacq_Parameter>* parameters);

    wxBoxSizer* sizer_ = nullptr;
    WidgetsBase::WindowTitle* title_ = nullptr;
    BroadcastingFoldPanelBar* foldBar_ = nullptr;
    std::vector<Acquisition::Widgets::QuickParamsPanel*> panels_;
    AnalysisWindow* const window_;
    FoldPanelItem* whiteBalanceFold_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
