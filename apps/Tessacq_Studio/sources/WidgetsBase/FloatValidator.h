#pragma once

#include <wx/textctrl.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Lets only digits, ".", "," and "-" be typed into `control`. `value` is the validator's data: it
/// starts as "0.0", follows each later SetValue or edit, and must live as long as the control.
void SetFloatValidator(wxTextCtrl& control, wxString& value);

} // namespace Zendrel::TessacqStudio::WidgetsBase
