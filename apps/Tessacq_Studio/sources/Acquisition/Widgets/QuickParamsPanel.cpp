#include "Acquisition/Widgets/QuickParamsPanel.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/ControlTitle.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "Tools/Text.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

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
        // The title is a window of its own, which the box takes as a child beside the control: the box's
        // own text could be greyed only by disabling the box, and the control inside with it.
        auto* title = new wxStaticText(this, wxID_ANY, Tools::ToWx(parameter.GetName()));
        auto* box = new wxStaticBox(this, wxID_ANY, title);
        auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
        ControlCreationInfo info;
        info.parent = box;
        info.parameter = &parameter;
        info.width = 110;
        info.horizontal = false;
        info.border = 2;
        info.sizerFlags = wxALL;
        if (auto* control = dynamic_cast<wxWindow*>(CreateControlInSizer(info, boxSizer)))
            GreyWithControl(title, control);
        mainSizer_->Add(boxSizer, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    }
    mainSizer_->Fit(this);
    mainSizer_->SetSizeHints(this);
    Centre(wxBOTH);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
