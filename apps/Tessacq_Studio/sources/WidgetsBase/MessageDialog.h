// The studio's modal message boxes.
#pragma once

#include "core/Exception.h"

#include <wx/msgdlg.h>
// The toolkit's generic box relies on the header above.
#include <wx/generic/msgdlgg.h>

#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

class MessageDialog : public wxGenericMessageDialog {
public:
    MessageDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                  long style = wxOK | wxCENTRE, const wxPoint& pos = wxDefaultPosition)
        : wxGenericMessageDialog(parent, message, caption, UpdateStyle(style), pos)
    {
    }

    /// The style that a box really gets, which is the one that was asked for.
    static long UpdateStyle(long style) { return style; }
};

/// `style` is the toolkit's choice of buttons and icon; `parent` may be null. Answers the id of the
/// button that was pressed, such as wxID_YES.
int ShowMessage(wxWindow* parent, const wxString& message, long style);

/// Shows `text` and, below it, what the exception says.
int ShowExceptionMessage(const std::string& text, const Zendrel::Exception& exception);

} // namespace Zendrel::TessacqStudio::WidgetsBase
