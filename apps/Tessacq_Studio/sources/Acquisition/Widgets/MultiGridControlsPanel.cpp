#include "Acquisition/Widgets/MultiGridControlsPanel.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/GridRows.h"
#include "core/Exception.h"

#include <wx/statline.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

MultiGridControlsPanel::MultiGridControlsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style), mainSizer_(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(mainSizer_);
    SetAutoLayout(true);
}

void MultiGridControlsPanel::InitControls()
{
    if (initialized_) {
        ResetControlValues(nullptr);
        return;
    }
    m_controls.clear();
    try {
        BuildRows();
    } catch (Zendrel::Exception&) {
        // What was built stays; the driver's refusal shows as missing rows.
    }
    initialized_ = true;
    mainSizer_->Layout();
}

void MultiGridControlsPanel::BuildRows()
{
    if (!m_params || m_params->empty())
        return;
    if (m_params->front().GetLevel() == TQ_LEVEL_SELECT) {
        selectGrid_ = CreateGrid();
        mainSizer_->Add(selectGrid_, 0, wxEXPAND | wxALL, 5);
    }
    if (m_params->back().GetLevel() == TQ_LEVEL_ADJUST) {
        if (selectGrid_) {
            separator_ = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
            mainSizer_->Add(separator_, 0, wxEXPAND | wxALL, 5);
        }
        adjustGrid_ = CreateGrid();
        mainSizer_->Add(adjustGrid_, 0, wxEXPAND | wxALL, 5);
    }
    for (Tessacq_Parameter& parameter : *m_params) {
        wxFlexGridSizer* grid = parameter.GetLevel() == TQ_LEVEL_SELECT ? selectGrid_ : adjustGrid_;
        if (grid)
            AddGridRow(*this, this, grid, parameter, 5);
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
