#include "AppDevelopment/Widgets/SidebarPanel.h"

#include "Acquisition/Widgets/QuickParamsPanel.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "tessacq_params.h"

#include <wx/sizer.h>

#include <algorithm>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Acquisition::Widgets::QuickParamsPanel;

BroadcastingFoldPanelBar::BroadcastingFoldPanelBar(wxWindow* parent, int id, const wxPoint& pos,
                                                   const wxSize& size, long style, long extraStyle)
    : FoldPanelBar(parent, id, pos, size, style)
{
    SetExtraStyle(extraStyle);
}

void BroadcastingFoldPanelBar::OnPressCaption(FoldPanelItem*)
{
    NotifyObservers(Tools::UpdateType::Refresh);
}

SidebarPanel::SidebarPanel(wxWindow* parent, AnalysisWindow* window)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      window_(window)
{
}

void SidebarPanel::CreateControls(Tools::Broadcaster* broadcaster, Tools::Observer* observer,
                                  std::vector<Acquisition::Tessacq_Parameter>* parameters,
                                  std::vector<Acquisition::Tessacq_Parameter>* whiteBalanceParameters)
{
    sizer_ = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer_);
    WidgetsBase::FillStyle style;
    style.fillType = WidgetsBase::BackgroundFill::Plain;
    style.drawBorders = true;
    style.firstColour = wxColour(230, 230, 230);
    title_ = new WidgetsBase::WindowTitle(this, "Properties", style, this);
    sizer_->Add(title_, 0, wxEXPAND);
    foldBar_ = new BroadcastingFoldPanelBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxTAB_TRAVERSAL | wxNO_BORDER, 0);

    FoldPanelItem* source = foldBar_->AddFoldPanel("Source", false);
    AddPanel(source, broadcaster, observer, parameters);
    source->Expand();

    if (whiteBalanceParameters && !whiteBalanceParameters->empty()) {
        whiteBalanceFold_ = foldBar_->AddFoldPanel("White Balance", true);
        QuickParamsPanel* panel = AddPanel(whiteBalanceFold_, broadcaster, observer, whiteBalanceParameters);
        panel->m_timerParamIds = {TQ_WBO_GainR, TQ_WBO_GainG, TQ_WBO_GainB};
    }
    sizer_->Add(foldBar_, 1, wxEXPAND, 5);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);
}

QuickParamsPanel* SidebarPanel::AddPanel(FoldPanelItem* fold, Tools::Broadcaster* broadcaster,
                                         Tools::Observer* observer,
                                         std::vector<Acquisition::Tessacq_Parameter>* parameters)
{
    auto* panel = new QuickParamsPanel(fold->GetContent(), wxID_ANY);
    panel->Initialize(observer, parameters, false);
    if (broadcaster)
        broadcaster->AddObserver(panel);
    foldBar_->AddFoldPanelWindow(fold, panel);
    panels_.push_back(panel);
    return panel;
}

void SidebarPanel::AddObserverToFoldPanelBar(Tools::Observer* observer)
{
    if (foldBar_)
        foldBar_->AddObserver(observer);
}

bool SidebarPanel::IsWhiteBalanceExpanded() const
{
    return whiteBalanceFold_ && whiteBalanceFold_->IsExpanded();
}

void SidebarPanel::ClearControls()
{
    for (QuickParamsPanel* panel : panels_)
        panel->ClearControls();
}

void SidebarPanel::CleanBroadcaster(Tools::Broadcaster* broadcaster)
{
    for (QuickParamsPanel* panel : panels_)
        broadcaster->RemoveObserver(panel);
}

void SidebarPanel::HandleClose()
{
    window_->ShowSidebar(false);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
