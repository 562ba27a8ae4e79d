#include "AppDevelopment/Widgets/SharedDialogs.h"

#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceManager.h"

#include <wx/window.h>

#if __has_include("Acquisition/Widgets/ChannelCreationWZ.h")
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#define TQ_HAVE_SOURCE_WIZARD 1
#endif
#if __has_include("Acquisition/Widgets/ControlPanelDialog.h")
#include "Acquisition/Widgets/ControlPanelDialog.h"
#define TQ_HAVE_PROPERTIES_DIALOG 1
#endif
#if __has_include("Acquisition/Widgets/BoardSetupDialog.h")
#include "Acquisition/Widgets/BoardSetupDialog.h"
#define TQ_HAVE_BOARD_DIALOG 1
#endif
#if __has_include("Acquisition/Widgets/InputOuputControlDLG.h")
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#define TQ_HAVE_IO_DIALOG 1
#endif

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets::SharedDialogs {

#ifdef TQ_HAVE_PROPERTIES_DIALOG
using Acquisition::Widgets::ControlPanelDialog;
#endif

bool RunSourceWizard(wxWindow* parent, Acquisition::CameraSourceCreationInfo& info)
{
#ifdef TQ_HAVE_SOURCE_WIZARD
    auto* wizard = new Acquisition::Widgets::ChannelCreationWZ(parent, wxID_ANY, wxDefaultPosition);
    wizard->Run();
    const bool finished = wizard->m_finished;
    if (finished)
        info = wizard->m_creationInfo;
    wizard->Destroy();
    return finished;
#else
    (void)parent, (void)info;
    return false;
#endif
}

bool IsPropertiesDisplayed()
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    return ControlPanelDialog::IsDisplayed();
#else
    return false;
#endif
}

bool IsWhiteBalanceDisplayed()
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    return ControlPanelDialog::IsWhiteBalanceDisplayed();
#else
    return false;
#endif
}

bool ToggleProperties(wxWindow* mainFrame, Tools::Observer* observer)
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    const bool existed = ControlPanelDialog::Exists();
    ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(mainFrame);
    if (!existed)
        dialog->AddObserver(observer);
    dialog->Show(!ControlPanelDialog::IsDisplayed());
    return ControlPanelDialog::IsDisplayed();
#else
    (void)mainFrame, (void)observer;
    return false;
#endif
}

void BindProperties(Acquisition::SourceManager* manager)
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    if (ControlPanelDialog::IsDisplayed())
        ControlPanelDialog::GetInstance(nullptr)->Update(manager);
#else
    (void)manager;
#endif
}

void ResetProperties()
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    if (ControlPanelDialog::Exists())
        ControlPanelDialog::GetInstance(nullptr)->Reset();
#endif
}

void HideProperties()
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    if (ControlPanelDialog::IsDisplayed())
        ControlPanelDialog::GetInstance(nullptr)->Hide();
#endif
}

bool IsShowingSource(const Acquisition::SourceManager* manager)
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    return manager && ControlPanelDialog::Exists() &&
           ControlPanelDialog::GetInstance(nullptr)->GetSourceManager() == manager;
#else
    (void)manager;
    return false;
#endif
}

bool IsCalibrationRunning()
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    return ControlPanelDialog::IsCalibrationRunning();
#else
    return false;
#endif
}

bool IsBoardInfoDisplayed()
{
#ifdef TQ_HAVE_BOARD_DIALOG
    return Acquisition::Widgets::BoardSetupDialog::IsDisplayed();
#else
    return false;
#endif
}

void ToggleBoardInfo(wxWindow* mainFrame)
{
#ifdef TQ_HAVE_BOARD_DIALOG
    using Acquisition::Widgets::BoardSetupDialog;
    BoardSetupDialog::GetInstance(mainFrame)->Show(!BoardSetupDialog::IsDisplayed());
#else
    (void)mainFrame;
#endif
}

bool IsIOControlDisplayed()
{
#ifdef TQ_HAVE_IO_DIALOG
    return Acquisition::Widgets::InputOuputControlDLG::IsDisplayed();
#else
    return false;
#endif
}

void ToggleIOControl(wxWindow* mainFrame)
{
#ifdef TQ_HAVE_IO_DIALOG
    using Acquisition::Widgets::InputOuputControlDLG;
    InputOuputControlDLG::GetInstance(mainFrame)->Show(!InputOuputControlDLG::IsDisplayed());
#else
    (void)mainFrame;
#endif
}

void CloseAll()
{
#ifdef TQ_HAVE_PROPERTIES_DIALOG
    ControlPanelDialog::CloseInstance();
#endif
#ifdef TQ_HAVE_BOARD_DIALOG
    Acquisition::Widgets::BoardSetupDialog::CloseInstance();
#endif
#ifdef TQ_HAVE_IO_DIALOG
    Acquisition::Widgets::InputOuputControlDLG::CloseInstance();
#endif
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets::SharedDialogs
