// The single dialogs of the acquisition widgets, as the shell drives them.
#pragma once

class wxWindow;

namespace Zendrel::TessacqStudio::Tools {
class Observer;
}

namespace Zendrel::TessacqStudio::Acquisition {
class SourceManager;
struct CameraSourceCreationInfo;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets::SharedDialogs {

/// Runs the source setup wizard; true, with `info` filled, when the user finished it.
bool RunSourceWizard(wxWindow* parent, Acquisition::CameraSourceCreationInfo& info);

bool IsPropertiesDisplayed();
/// The properties dialog shows its white-balance page.
bool IsWhiteBalanceDisplayed();
/// Shows the properties dialog, or hides it; `observer` hears of its changes from its creation on.
/// Answers whether it is shown now.
bool ToggleProperties(wxWindow* mainFrame, Tools::Observer* observer);
/// Points a shown dialog at the source of `manager`.
void BindProperties(Acquisition::SourceManager* manager);
/// Detaches the dialog, if there is one, from its source.
void ResetProperties();
void HideProperties();
/// Whether the dialog exists and shows the source of `manager`.
bool IsShowingSource(const Acquisition::SourceManager* manager);
/// Names the source of `manager` again in the title of the dialog, when that shows it.
void ShowSourceName(const Acquisition::SourceManager* manager);
/// A calibration of shading runs in the dialog, with the source in its hands.
bool IsCalibrationRunning();

bool IsBoardInfoDisplayed();
void ToggleBoardInfo(wxWindow* mainFrame);
bool IsIOControlDisplayed();
void ToggleIOControl(wxWindow* mainFrame);

/// Closes the three single dialogs, as the studio does when it ends.
void CloseAll();

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets::SharedDialogs
