#include "Acquisition/Widgets/ControlTitle.h"

#include <wx/window.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

void GreyWithControl(wxWindow* title, wxWindow* control)
{
    title->MoveAfterInTabOrder(control);
    // The control's own state: a disabled parent already greys both.
    title->Bind(wxEVT_UPDATE_UI,
                [control](wxUpdateUIEvent& event) { event.Enable(control->IsThisEnabled()); });
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
