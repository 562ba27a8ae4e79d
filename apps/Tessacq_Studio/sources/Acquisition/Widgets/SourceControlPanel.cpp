#include "Acquisition/Widgets/SourceControlPanel.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/Tessacq_ParameterFactory.h"
#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/ParamsListView.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/WindowHelpers.h"
#include "WidgetsBase/wcuTreeDataIndex.h"

#include <algorithm>
#include <utility>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

const wxSize kPageSize{400, 300};
/// Room for the tree's indent and its border beside a name.
constexpr int kTreeIndentPx = 48;

} // namespace

SourceControlPanel::SourceControlPanel(wxWindow* parent, Tools::Observer* observer)
    : TreeControlPanelBase(parent, wxID_ANY, wxDefaultPosition, kPageSize, wxTAB_TRAVERSAL),
      observer_(observer)
{
}

void SourceControlPanel::Initialize(CameraSource* source, SourceNode* node)
{
    source_ = source;
    sourceNode_ = node;
    UpdatePanels();
}

void SourceControlPanel::ChangeView()
{
    expert_ = !expert_;
    UpdatePanels();
}

bool SourceControlPanel::WithPrivate() const
{
    return expert_ && Tools::GlobalOptions::PrivateUsage;
}

void SourceControlPanel::UpdatePanels()
{
    const bool wasUpdating = std::exchange(updating_, true);
    categoryTree_->Hide();
    categoryTree_->DeleteAllItems();
    CleanBroadcaster();
    RemoveCurrentPanel();
    if (!source_) {
        updating_ = wasUpdating;
        return;
    }
    const auto categories =
        Tessacq_ParameterFactory().RetrieveAllParameters(&source_->channel_, expert_, WithPrivate());
    const wxTreeItemId root = categoryTree_->AddRoot("Categories");
    int widestPx = 0;
    for (const Tessacq_ParameterCategory& category : categories) {
        const wxString name = Tools::ToWx(category.categoryName_);
        categoryTree_->AppendItem(root, name, -1, -1,
                                  new WidgetsBase::wcuTreeDataIndex(category.categoryId_));
        widestPx = std::max(widestPx, categoryTree_->GetTextExtent(name).x);
    }
    // The tree's width is a minimum: a long category name widens it.
    wxSize treeSize = categoryTree_->GetMinSize();
    treeSize.IncTo(wxSize(widestPx + kTreeIndentPx, -1));
    categoryTree_->SetMinSize(treeSize);
    updating_ = wasUpdating;
    categoryTree_->Show();
    Layout();
}

void SourceControlPanel::HandleCategorySelection(wxTreeEvent& event)
{
    if (updating_)
        return;
    const auto* data =
        event.GetItem().IsOk()
            ? dynamic_cast<WidgetsBase::wcuTreeDataIndex*>(categoryTree_->GetItemData(event.GetItem()))
            : nullptr;
    ReplaceCategoryPanel(data ? std::optional(data->GetIndex()) : std::nullopt);
}

void SourceControlPanel::ReplaceCategoryPanel(std::optional<int> categoryId)
{
    Freeze();
    CleanBroadcaster();
    RemoveCurrentPanel();
    if (categoryId) {
        try {
            ShowCategory(*categoryId);
        } catch (const Zendrel::Exception& error) {
            Thaw();
            WidgetsBase::ShowMessage(nullptr, Tools::ToWx(error.What()),
                                     wxOK | wxICON_EXCLAMATION | wxCENTRE);
            return;
        }
    }
    Thaw();
}

std::vector<Tessacq_Parameter> SourceControlPanel::RetrieveCategory(int categoryId) const
{
    return Tessacq_ParameterFactory().RetrieveParametersByCategory(
        &source_->channel_, static_cast<unsigned>(categoryId), {}, expert_, WithPrivate());
}

void SourceControlPanel::ShowCategory(int categoryId)
{
    parameters_ = RetrieveCategory(categoryId);
    shownCategory_ = categoryId;
    wxPanel* panel = nullptr;
    ParamPanelBase* parameters = nullptr;
    if (expert_) {
        listPanel_ = new ParamsListView(this, categoryId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        listPanel_->Initialize(observer_, &parameters_);
        panel = listPanel_;
        parameters = listPanel_;
    } else {
        gridPanel_ =
            new MultiGridControlsPanel(this, categoryId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        gridPanel_->Initialize(observer_, &parameters_, false);
        panel = gridPanel_;
        parameters = gridPanel_;
    }
    if (sourceNode_) {
        sourceNode_->AddObserver(parameters);
        sourceNode_->AddObserver(&changeWatch_);
    }
    InsertCurrentPanel(panel);
    if (listPanel_)
        listPanel_->AdjustListView();
    FitToCategory();
}

void SourceControlPanel::FollowCategory()
{
    if (!shownCategory_ || !source_)
        return;
    std::vector<Tessacq_Parameter> now;
    try {
        now = RetrieveCategory(*shownCategory_);
    } catch (const Zendrel::Exception&) {
        return; // the panel keeps what it shows, and the next change asks again
    }
    if (std::ranges::equal(now, parameters_, {}, &Tessacq_Parameter::paramId_, &Tessacq_Parameter::paramId_))
        return;
    if (listPanel_) {
        parameters_ = std::move(now);
        Freeze();
        listPanel_->RelistParameters();
        Thaw();
        return;
    }
    // The grid is built anew, and the control whose change brought us here is among the ones that go:
    // after its event.
    if (std::exchange(gridRebuildPending_, true))
        return;
    CallAfter([this, category = *shownCategory_, focused = FocusedGridParameter()] {
        gridRebuildPending_ = false;
        if (!gridPanel_ || shownCategory_ != category)
            return;
        ReplaceCategoryPanel(category);
        if (focused)
            FocusGridParameter(*focused);
    });
}

std::optional<TqParamId> SourceControlPanel::GridParameterOf(wxWindow* window) const
{
    if (!gridPanel_ || !window)
        return std::nullopt;
    for (TqControlInterface* control : gridPanel_->m_controls) {
        const auto* each = dynamic_cast<const wxWindow*>(control);
        if (each && (each == window || each->IsDescendant(window)))
            return control->GetParamId();
    }
    return std::nullopt;
}

std::optional<TqParamId> SourceControlPanel::FocusedGridParameter() const
{
    return GridParameterOf(wxWindow::FindFocus());
}

void SourceControlPanel::FocusGridParameter(TqParamId id)
{
    if (!gridPanel_)
        return;
    for (TqControlInterface* control : gridPanel_->m_controls) {
        if (auto* window = dynamic_cast<wxWindow*>(control); window && control->GetParamId() == id) {
            window->SetFocus();
            return;
        }
    }
}

void SourceControlPanel::FitToCategory()
{
    // Categories differ in size, and the page took that of the first: a wider one grows the page and the
    // dialog, which never shrink under the user. Squeezed, the controls could not be used.
    wxSize needed = GetSizer()->ComputeFittingWindowSize(this);
    needed.IncTo(GetMinSize());
    SetMinSize(needed);
    if (GetParent()->GetSizer())
        WidgetsBase::GrowToFit(*GetParent());
}

void SourceControlPanel::RemoveCurrentPanel()
{
    if (gridPanel_)
        gridPanel_->HandlePendingModification();
    if (listPanel_)
        listPanel_->HandlePendingModification();
    gridPanel_ = nullptr;
    listPanel_ = nullptr;
    shownCategory_.reset();
    TreeControlPanelBase::RemoveCurrentPanel();
}

void SourceControlPanel::CleanBroadcaster()
{
    if (Tools::GlobalOptions::Exiting || !sourceNode_)
        return;
    if (gridPanel_)
        sourceNode_->RemoveObserver(gridPanel_);
    if (listPanel_)
        sourceNode_->RemoveObserver(listPanel_);
    sourceNode_->RemoveObserver(&changeWatch_);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
