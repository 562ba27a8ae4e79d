// The rows that the grid panels share: a parameter's name, a spacer and its control.
#pragma once

#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::Acquisition {
class Tessacq_Parameter;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class ParamPanelBase;

/// Three columns, of which the middle one takes the width that is left.
wxFlexGridSizer* CreateGrid();

/// Adds the parameter's row to `grid`; the control comes from the panel's factory, and the name is
/// greyed whenever the control is. `spacerWidth` is that of the middle column.
void AddGridRow(ParamPanelBase& panel, wxWindow* parent, wxFlexGridSizer* grid, Tessacq_Parameter& parameter,
                int spacerWidth);

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
