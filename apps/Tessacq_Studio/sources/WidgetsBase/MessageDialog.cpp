#include "WidgetsBase/MessageDialog.h"

#include "Tools/Text.h"
#include "Tools/Utilities.h"
#include "WidgetsBase/WindowHelpers.h"

namespace Zendrel::TessacqStudio::WidgetsBase {

int ShowMessage(wxWindow* parent, const wxString& message, long style)
{
    return MessageDialog(parent, message, kStudioCaption, style).ShowModal();
}

int ShowExceptionMessage(const std::string& text, const Zendrel::Exception& exception)
{
    const std::string message = Tools::FormatExceptionMessage(text, exception);
    return ShowMessage(nullptr, Tools::ToWx(message), wxICON_EXCLAMATION | wxOK | wxCENTRE);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
