#include "Acquisition/Widgets/GridRows.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/ParamPanelBase.h"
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
    if (!panel.CreateControlInSizer(parent, grid, &parameter))
        grid->AddSpacer(0); // keeps the next row in its columns
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
