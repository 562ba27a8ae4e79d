#include "AppDevelopment/Widgets/SharedDialogs.h"

#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/Widgets/BoardSetupDialog.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/SHCCalibrationWizard.h"
#include "Tools/Exception.h"

#include <wx/toplevel.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets::SharedDialogs {

using Acquisition::Widgets::BoardSetupDialog;
using Acquisition::Widgets::ControlPanelDialog;
using Acquisition::Widgets::InputOuputControlDLG;

namespace {

/// The dialog if it has been made; asking for it without a parent makes none.
ControlPanelDialog* ExistingProperties()
{
    try {
        return ControlPanelDialog::GetInstance(nullptr);
    } catch (const Tools::Exception&) {
        return nullptr;
    }
}

} // namespace

bool RunSourceWizard(wxWindow* parent, Acquisition::CameraSourceCreationInfo& info)
{
    auto* wizard = new Acquisition::Widgets::ChannelCreationWZ(parent, wxID_ANY, wxDefaultPosition);
    wizard->Run();
    const bool finished = wizard->m_finished;
    if (finished)
        info = wizard->m_creationInfo;
    wizard->Destroy();
    return finished;
}

bool IsPropertiesDisplayed()
{
    return ControlPanelDialog::IsDisplayed();
}

bool IsWhiteBalanceDisplayed()
{
    return ControlPanelDialog::IsWhiteBalanceDisplayed();
}

bool ToggleProperties(wxWindow* mainFrame, Tools::Observer* observer)
{
    const bool existed = ExistingProperties() != nullptr;
    ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(mainFrame);
    if (!existed && observer)
        dialog->AddObserver(observer);
    dialog->Show(!ControlPanelDialog::IsDisplayed());
    return ControlPanelDialog::IsDisplayed();
}

void BindProperties(Acquisition::SourceManager* manager)
{
    if (ControlPanelDialog::IsDisplayed())
        ControlPanelDialog::GetInstance(nullptr)->Update(manager);
}

void ResetProperties()
{
    if (ControlPanelDialog* dialog = ExistingProperties())
        dialog->Reset();
}

void HideProperties()
{
    if (ControlPanelDialog::IsDisplayed())
        ControlPanelDialog::GetInstance(nullptr)->Hide();
}

bool IsShowingSource(const Acquisition::SourceManager* manager)
{
    const ControlPanelDialog* dialog = ExistingProperties();
    return manager && dialog && dialog->GetSourceManager() == manager;
}

void ShowSourceName(const Acquisition::SourceManager* manager)
{
    if (IsShowingSource(manager))
        ExistingProperties()->ShowSourceName();
}

bool IsCalibrationRunning()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* wizard = dynamic_cast<Acquisition::Widgets::SHCCalibrationWizard*>(window);
            wizard && wizard->IsShown())
            return true;
    return false;
}

bool IsBoardInfoDisplayed()
{
    return BoardSetupDialog::IsDisplayed();
}

void ToggleBoardInfo(wxWindow* mainFrame)
{
    BoardSetupDialog::GetInstance(mainFrame)->Show(!BoardSetupDialog::IsDisplayed());
}

bool IsIOControlDisplayed()
{
    return InputOuputControlDLG::IsDisplayed();
}

void ToggleIOControl(wxWindow* mainFrame)
{
    InputOuputControlDLG::GetInstance(mainFrame)->Show(!InputOuputControlDLG::IsDisplayed());
}

void CloseAll()
{
    ControlPanelDialog::CloseInstance();
    BoardSetupDialog::CloseInstance();
    InputOuputControlDLG::CloseInstance();
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets::SharedDialogs
