#pragma once

#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/wcuControls.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Shows the value of a read-only parameter as a label. It takes no input and is never disabled.
class TqStaticText : public WidgetsBase::wcuStaticText, public TqControlInterface {
public:
    TqStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                 const wxString& name = wxStaticTextNameStr);

    /// A type without a text, or a failed read, keeps the label.
    bool ResetValue() override;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
