#include "Acquisition/Widgets/GridRows.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/ControlTitle.h"
#include "Acquisition/Widgets/ParamPanelBase.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "Tools/Text.h"

#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

wxFlexGridSizer* CreateGrid()
{
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    grid->SetRows(0); // the column count rules
    grid->AddGrowableCol(1);
    return grid;
}

void AddGridRow(ParamPanelBase& panel, wxWindow* parent, wxFlexGridSizer* grid, Tessacq_Parameter& parameter,
                int spacerWidth)
{
    auto* name = new wxStaticText(parent, wxID_ANY, Tools::ToWx(parameter.GetName()));
    grid->Add(name, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(spacerWidth, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* control = dynamic_cast<wxWindow*>(panel.CreateControlInSizer(parent, grid, &parameter));
    if (!control) {
        grid->AddSpacer(0); // keeps the next row in its columns
        return;
    }
    // A check box has no caption of its own here.
    GreyWithControl(name, control);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
