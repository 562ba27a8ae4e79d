// The I/O lines of one side of a board, by connector, with the controls of the selected line.
#pragma once

#include "Tools/ObserverDP.h"
#include "WidgetsBase/TreeMultiCtrl.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/panel.h>

#include <vector>

class wxListEvent;
class wxSizer;
class wxStaticBoxSizer;

namespace Zendrel::TessacqStudio::WidgetsBase {
class wcuListView;
}

namespace Zendrel::TessacqStudio::Acquisition {
class TqConnectorInfo;
class TqIOInfo;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class TqComboBox;
class TqControlInterface;

/// Shows a TqIOInfo: one node per connector, each with a list of its lines (index, pin name, function,
/// state). Selecting a writable line binds the choice controls to that line's parameters. The input
/// side has only Config and Style.
///
/// GUI thread only. The model is borrowed and must outlive its use here (until the next InitControls).
class InputOutputPanel : public wxPanel, public Tools::Observer, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kTreeId = 11001;
    static constexpr wxWindowID kConfigId = 11002;
    static constexpr wxWindowID kStyleId = 11003;
    static constexpr wxWindowID kStateId = 11004;
    static constexpr wxWindowID kSetSignalId = 11005;
    static constexpr wxWindowID kResetSignalId = 11006;

    InputOutputPanel() = default;
    InputOutputPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// Shows `info`, with no line selected. `observer`, which may be null, hears of every change made
    /// through the controls.
    void InitControls(TqIOInfo* info, Tools::Observer* observer);

    /// Lowers the least height of the connector tree by `byPx`, to a floor of two list rows, for a
    /// dialog on a short screen.
    void ShrinkTree(int byPx);

    /// Forgets the model: no list and no bound control is left. Call it before the model goes.
    void ReleaseModel();

    using Tools::Observer::Update;
    using wxPanel::Update;
    /// Reads every line again, and the controls but `source`, the control that made a change (null
    /// for a plain refresh, which spares the control with the focus).
    void Update(Tools::Broadcaster* source) override;

    const std::vector<WidgetsBase::wcuListView*>& GetConnectorLists() const { return connectorLists_; }
    WidgetsBase::TreeMultiCtrl* GetTree() const { return tree_; }

    void EnableControls(bool enable);
    void ClearControls();

private:
    void CreateControls();
    wxStaticBoxSizer* AddGroup(wxSizer* row, const wxString& label, TqComboBox*& control, wxWindowID id,
                               int widthPx, int flags, int proportion);
    void InsertConnectorListCtrl(const WidgetsBase::TreeMultiItem& node, TqConnectorInfo& connector);
    static void SetItemValues(WidgetsBase::wcuListView* list, long row, const TqConnectorInfo& connector);
    void RemoveSelection(wxWindowID listId);
    void ResetControls(Tools::Broadcaster* source);
    void ResetOneControl(Tools::Broadcaster* source, TqControlInterface* control);
    std::vector<TqComboBox*> Controls() const;
    bool IsLineOfItsSide(const TqConnectorInfo& connector, int line) const;

    void OnItemSelected(wxListEvent& event);

    WidgetsBase::TreeMultiCtrl* tree_ = nullptr;
    wxSizer* firstRow_ = nullptr;
    TqComboBox* configCtrl_ = nullptr;
    TqComboBox* styleCtrl_ = nullptr;
    wxStaticBoxSizer* stateGroup_ = nullptr;
    TqComboBox* stateCtrl_ = nullptr;
    wxSizer* secondRow_ = nullptr;
    TqComboBox* setSignalCtrl_ = nullptr;
    TqComboBox* resetSignalCtrl_ = nullptr;
    /// Windows of the tree, in tree order.
    std::vector<WidgetsBase::wcuListView*> connectorLists_;
    bool noEditableLine = true;
    TqIOInfo* info_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(InputOutputPanel);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
