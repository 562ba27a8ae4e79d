#include "WidgetsBase/TreeControlPanelBase.h"

#include "WidgetsBase/WindowHelpers.h"

#include <utility>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_DYNAMIC_CLASS(TreeControlPanelBase, wxPanel);

TreeControlPanelBase::TreeControlPanelBase(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool TreeControlPanelBase::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                  long style)
{
    BlockEvents(*this);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    return true;
}

void TreeControlPanelBase::CreateControls()
{
    categoryTree_ = new wxTreeCtrl(this, kCategoryTreeId, wxDefaultPosition, {180, 400},
                                   wxTR_NO_LINES | wxTR_HIDE_ROOT | wxBORDER_SIMPLE);
    Bind(wxEVT_TREE_SEL_CHANGED, &TreeControlPanelBase::OnCategorySelected, this, kCategoryTreeId);
    currentPanel_ = new wxPanel(this, kPlaceholderId, wxDefaultPosition, {330, 80});

    panelSizer_ = new wxBoxSizer(wxHORIZONTAL);
    panelSizer_->Add(categoryTree_, 0, wxEXPAND | wxALL, kBorder);
    panelSizer_->Add(currentPanel_, 1, wxEXPAND | wxALL, kBorder);
    SetSizer(panelSizer_);
}

void TreeControlPanelBase::InsertCurrentPanel(wxPanel* panel)
{
    currentPanel_ = panel;
    panelSizer_->Add(panel, 1, wxEXPAND | wxALL, kBorder);
    panelSizer_->Layout();
    if (std::exchange(parentFitted_, true))
        return;

    // The minimum that Create recorded is the placeholder's, and would hide what the new panel needs. The
    // parent grows to it, and keeps a size that the user gave it.
    wxSize needed = panelSizer_->ComputeFittingWindowSize(this);
    needed.IncTo(GetMinSize());
    SetMinSize(needed);
    GrowToFit(*GetParent());
}

void TreeControlPanelBase::RemoveCurrentPanel()
{
    if (wxPanel* panel = std::exchange(currentPanel_, nullptr)) {
        panelSizer_->Detach(panel);
        panel->Destroy();
    }
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
