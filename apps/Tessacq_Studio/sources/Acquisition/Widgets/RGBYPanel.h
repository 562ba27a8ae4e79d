#pragma once

#include "Acquisition/Widgets/ParamPanelBase.h"

#include <wx/panel.h>

class wxBoxSizer;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// A row for each colour collection: its red, green and blue elements, and its luminance element when
/// the panel has that column.
class RGBYPanel : public wxPanel, public ParamPanelBase {
public:
    RGBYPanel(wxWindow* parent, wxWindowID id, bool luminance);

    /// The observer's, not the window's.
    using ParamPanelBase::Update;

    void InitControls() override;

private:
    void CreateHeader();

    wxBoxSizer* mainSizer_;
    wxBoxSizer* headerSizer_;
    const bool luminance_;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
