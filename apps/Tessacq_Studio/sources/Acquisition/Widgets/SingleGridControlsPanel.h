#pragma once

#include "Acquisition/Widgets/ParamPanelBase.h"

#include <wx/panel.h>

class wxBoxSizer;
class wxFlexGridSizer;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// One grid of name and control. A second InitControls builds the grid again.
class SingleGridControlsPanel : public wxPanel, public ParamPanelBase {
public:
    SingleGridControlsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// The observer's, not the window's.
    using ParamPanelBase::Update;

    void InitControls() override;

private:
    wxBoxSizer* mainSizer_;
    wxFlexGridSizer* gridSizer_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
