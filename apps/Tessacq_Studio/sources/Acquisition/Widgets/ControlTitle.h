// The name of a parameter, shown beside or above its control.
#pragma once

class wxWindow;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Greys `title` whenever `control` is disabled, so that a control that takes no input does not look
/// usable: an unticked check box without a caption looks almost the same either way. Both must be
/// children of one window; the title is moved behind the control among them, so that in each update of
/// the user interface the control decides its state before the title follows it.
void GreyWithControl(wxWindow* title, wxWindow* control);

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
