#include "WidgetsBase/FloatValidator.h"

#include <wx/valtext.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

void SetFloatValidator(wxTextCtrl& control, wxString& value)
{
    value = "0.0";
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST, &value);
    validator.SetCharIncludes("0123456789.,-");
    control.SetValidator(validator);

    // A dialog that opens copies the data into every validated control, however deep it lies.
    control.Bind(wxEVT_TEXT, [&control, &value](wxCommandEvent& event) {
        value = control.GetValue();
        event.Skip();
    });
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
