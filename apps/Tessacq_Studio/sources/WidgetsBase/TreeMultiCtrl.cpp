#include "WidgetsBase/TreeMultiCtrl.h"

#include <wx/collpane.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr int kScrollStepPx = 10;

} // namespace

TreeMultiCtrl::TreeMultiCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style | wxVSCROLL, name), nodeSizer_(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(nodeSizer_);
    SetScrollRate(0, kScrollStepPx);
}

TreeMultiItem TreeMultiCtrl::AddRoot(const wxString& caption, const wxString& name)
{
    auto* pane = new wxCollapsiblePane(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                                       wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE, wxDefaultValidator, name);
    pane->SetBackgroundColour(GetBackgroundColour());
    pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, &TreeMultiCtrl::OnPaneChanged, this);
    auto* windows = new wxBoxSizer(wxVERTICAL);
    pane->GetPane()->SetSizer(windows);
    nodeSizer_->Add(pane, 0, wxEXPAND);
    nodes_.push_back({pane, windows, caption});
    pane->Expand();
    Relayout();
    return TreeMultiItem(static_cast<int>(nodes_.size()) - 1);
}

void TreeMultiCtrl::AppendWindow(const TreeMultiItem& item, wxWindow* window, const wxString& /*name*/,
                                 int frontSpacing, int topSpacing)
{
    const Node& node = nodes_.at(item.index_);
    window->Reparent(node.pane->GetPane());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(frontSpacing);
    row->Add(window, 1, wxEXPAND);
    node.windows->AddSpacer(topSpacing);
    node.windows->Add(row, 0, wxEXPAND);
    node.pane->GetPane()->Layout();
    Relayout();
}

void TreeMultiCtrl::DeleteAllItems()
{
    for (const Node& node : nodes_) {
        nodeSizer_->Detach(node.pane);
        node.pane->Destroy();
    }
    nodes_.clear();
    Relayout();
}

void TreeMultiCtrl::Collapse(const TreeMultiItem& item)
{
    nodes_.at(item.index_).pane->Collapse();
    Relayout();
}

void TreeMultiCtrl::Expand(const TreeMultiItem& item)
{
    nodes_.at(item.index_).pane->Expand();
    Relayout();
}

void TreeMultiCtrl::CollapseNodes(bool /*recursive*/)
{
    for (const Node& node : nodes_)
        node.pane->Collapse();
    Relayout();
}

void TreeMultiCtrl::ExpandNodes(bool /*recursive*/)
{
    for (const Node& node : nodes_)
        node.pane->Expand();
    Relayout();
}

bool TreeMultiCtrl::IsExpanded(const TreeMultiItem& item) const
{
    return nodes_.at(item.index_).pane->IsExpanded();
}

std::vector<TreeMultiItem> TreeMultiCtrl::GetRoots() const
{
    std::vector<TreeMultiItem> roots;
    for (size_t index = 0; index < nodes_.size(); ++index)
        roots.push_back(TreeMultiItem(static_cast<int>(index)));
    return roots;
}

wxString TreeMultiCtrl::GetCaption(const TreeMultiItem& item) const
{
    return nodes_.at(item.index_).caption;
}

std::vector<wxWindow*> TreeMultiCtrl::GetWindows(const TreeMultiItem& item) const
{
    std::vector<wxWindow*> windows;
    for (wxWindow* child : nodes_.at(item.index_).pane->GetPane()->GetChildren())
        windows.push_back(child);
    return windows;
}

void TreeMultiCtrl::Relayout()
{
    nodeSizer_->Layout();
    FitInside();
    Refresh();
}

void TreeMultiCtrl::OnPaneChanged(wxCollapsiblePaneEvent& event)
{
    Relayout();
    event.Skip();
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
