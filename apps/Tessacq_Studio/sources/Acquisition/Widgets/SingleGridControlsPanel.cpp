#include "Acquisition/Widgets/SingleGridControlsPanel.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/GridRows.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

SingleGridControlsPanel::SingleGridControlsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style), mainSizer_(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(mainSizer_);
    SetAutoLayout(true);
}

void SingleGridControlsPanel::InitControls()
{
    if (gridSizer_) {
        // The old rows' windows stay children of the panel.
        mainSizer_->Detach(gridSizer_);
        gridSizer_->Clear(false);
        delete gridSizer_;
        m_controls.clear();
    }
    gridSizer_ = CreateGrid();
    mainSizer_->Add(gridSizer_, 0, wxEXPAND | wxALL, 5);
    for (Tessacq_Parameter& parameter : *m_params)
        AddGridRow(*this, this, gridSizer_, parameter, 15);
    gridSizer_->Layout();
    mainSizer_->Fit(this);
    mainSizer_->SetSizeHints(this);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
