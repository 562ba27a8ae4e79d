#pragma once

#include "Acquisition/Widgets/ParamPanelBase.h"

#include <wx/panel.h>

class wxBoxSizer;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// One titled box for each parameter, stacked, with the slider above the spin control: the narrow
/// panel of the side bar.
class QuickParamsPanel : public wxPanel, public ParamPanelBase {
public:
    QuickParamsPanel(wxWindow* parent, wxWindowID id);

    /// The observer's, not the window's.
    using ParamPanelBase::Update;

    void InitControls() override;

private:
    wxBoxSizer* mainSizer_;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
