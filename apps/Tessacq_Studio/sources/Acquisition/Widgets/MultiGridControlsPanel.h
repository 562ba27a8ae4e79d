#pragma once

#include "Acquisition/Widgets/ParamPanelBase.h"

#include <wx/panel.h>

class wxBoxSizer;
class wxFlexGridSizer;
class wxStaticLine;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// The Select-level parameters in one grid, above the Adjust-level ones in another, with a line
/// between. The list must be ordered by level. Built once: a later InitControls only refreshes.
class MultiGridControlsPanel : public wxPanel, public ParamPanelBase {
public:
    MultiGridControlsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// A driver error keeps the rows built so far.
    /// The observer's, not the window's.
    using ParamPanelBase::Update;

    void InitControls() override;

    wxFlexGridSizer* GetSelectGrid() const { return selectGrid_; }
    wxFlexGridSizer* GetAdjustGrid() const { return adjustGrid_; }
    wxStaticLine* GetSeparator() const { return separator_; }

private:
    void BuildRows();

    wxBoxSizer* mainSizer_;
    wxFlexGridSizer* selectGrid_ = nullptr;
    wxFlexGridSizer* adjustGrid_ = nullptr;
    wxStaticLine* separator_ = nullptr;
    bool initialized_ = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
