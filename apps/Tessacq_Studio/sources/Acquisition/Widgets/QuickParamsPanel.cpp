#include "Acquisition/Widgets/QuickParamsPanel.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Text.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

QuickParamsPanel::QuickParamsPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      mainSizer_(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(mainSizer_);
    SetAutoLayout(true);
}

void QuickParamsPanel::InitControls()
{
    for (Tessacq_Parameter& parameter : *m_params) {
        auto* box = new wxStaticBox(this, wxID_ANY, Tools::ToWx(parameter.GetName()));
        auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
        ControlCreationInfo info;
        info.parent = box;
        info.parameter = &parameter;
        info.width = 110;
        info.horizontal = false;
        info.border = 2;
        info.sizerFlags = wxALL;
        CreateControlInSizer(info, boxSizer);
        mainSizer_->Add(boxSizer, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    }
    mainSizer_->Fit(this);
    mainSizer_->SetSizeHints(this);
    Centre(wxBOTH);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
