#include "WidgetsBase/ControlPanel.h"

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_DYNAMIC_CLASS(ControlPanel, wxDialog);

ControlPanel::ControlPanel(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool ControlPanel::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style)
{
    BlockEvents(*this);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    return true;
}

void ControlPanel::CreateControls()
{
    notebook_ = new wxNotebook(this, kNotebookId, wxDefaultPosition, {400, 350});
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ControlPanel::OnPanelChanged, this, kNotebookId);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &ControlPanel::OnPanelChanging, this, kNotebookId);

    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    mainSizer_->Add(notebook_, 1, wxEXPAND | wxALL, kBorder);
    SetSizer(mainSizer_);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
