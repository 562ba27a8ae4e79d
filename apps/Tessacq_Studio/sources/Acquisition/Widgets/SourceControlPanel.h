// The "Source" page of the properties dialog: the source's parameters by category.
#pragma once

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/ObserverDP.h"
#include "WidgetsBase/TreeControlPanelBase.h"

#include <optional>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {
class CameraSource;
class SourceNode;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class MultiGridControlsPanel;
class ParamsListView;

/// A tree of the source's parameter categories, and the parameters of the chosen one: a grid of
/// controls in the normal view, a list in the expert view. The view is one setting for the whole
/// program. GUI thread only.
class SourceControlPanel : public WidgetsBase::TreeControlPanelBase {
public:
    /// `observer`, the source's node, hears of every change made here.
    SourceControlPanel(wxWindow* parent, Tools::Observer* observer);

    /// Both must outlive the page. A driver error passes to the caller.
    void Initialize(CameraSource* source, SourceNode* node);
    /// Switches between the normal and the expert view; no category is chosen afterwards.
    void ChangeView();
    /// Builds the tree anew, with no category chosen.
    void UpdatePanels();
    /// Stops the category panel from following the node.
    void CleanBroadcaster();
    void RemoveCurrentPanel() override;
    /// There is no help to show.
    void DisplayHelp(const wxString& /*topic*/, bool /*show*/) {}

    static bool IsExpertView() { return expert_; }
    MultiGridControlsPanel* GetGridPanel() const { return gridPanel_; }
    ParamsListView* GetListPanel() const { return listPanel_; }
    wxTreeCtrl* GetTree() const { return categoryTree_; }

protected:
    void HandleCategorySelection(wxTreeEvent& event) override;

private:
    /// Hears of the changes that the node records while a category is shown.
    class ChangeWatch final : public Tools::Observer {
    public:
        explicit ChangeWatch(SourceControlPanel& page) : page_(page) {}
        void Update(Tools::Broadcaster* /*origin*/) override { page_.FollowCategory(); }

    private:
        SourceControlPanel& page_;
    };

    bool WithPrivate() const;
    /// The category's parameters as the source shows them now. A driver error passes to the caller.
    std::vector<Tessacq_Parameter> RetrieveCategory(int categoryId) const;
    /// The panel of the category, or none; a driver error is shown.
    void ReplaceCategoryPanel(std::optional<int> categoryId);
    void ShowCategory(int categoryId);
    /// A change can show or hide parameters of the category, such as the settings of a trigger line
    /// that only some modes use: the panel then shows the ones that are there now.
    void FollowCategory();
    /// The parameter of the grid control that is `window` or holds it.
    std::optional<TqParamId> GridParameterOf(wxWindow* window) const;
    /// The parameter whose grid control has the focus.
    std::optional<TqParamId> FocusedGridParameter() const;
    void FocusGridParameter(TqParamId id);
    /// Grows the page, and the dialog that holds it, to show the whole of the category's panel.
    void FitToCategory();

    CameraSource* source_ = nullptr;
    SourceNode* sourceNode_ = nullptr;
    std::vector<Tessacq_Parameter> parameters_;
    Tools::Observer* observer_;
    MultiGridControlsPanel* gridPanel_ = nullptr;
    ParamsListView* listPanel_ = nullptr;
    std::optional<int> shownCategory_;
    ChangeWatch changeWatch_{*this};
    bool gridRebuildPending_ = false;
    bool updating_ = false;

    static inline bool expert_ = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
