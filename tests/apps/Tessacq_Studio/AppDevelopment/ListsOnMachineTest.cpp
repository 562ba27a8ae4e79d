// What the studio's lists and dialogs offer on the real driver over simulated boards, and what they say
// when they have nothing to offer, driven through the X server as a user drives them.
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/BoardSetupDialog.h"
#include "Acquisition/Widgets/CameraSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/InputOutputPanel.h"
#include "Acquisition/Widgets/StdCameraSelectionPage.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "Environment/Configuration.h"
#include "Environment/UserSettingsFile.h"
#include "Tools/GlobalOptions.h"
#include "WidgetsBase/wcuListView.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/DriverSearchPath.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <tessacq_params.h>

#include <array>
#include <cstring>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::SystemConfig;
using Acquisition::Widgets::BoardSetupDialog;
using Acquisition::Widgets::ChannelCreationWZ;
using Acquisition::Widgets::InputOuputControlDLG;
using Environment::Configuration;
using Environment::UserSettingsFile;
using testing::StartsWith;

/// The main frame over the real driver on the simulated boards that a test names.
class ListsOnMachineTest : public Testing::GuiTest {
protected:
    static void SetUpTestSuite()
    {
        if (const int error = Testing::StartAgainWithDriverSearchPath())
            FAIL() << "cannot start again: " << std::strerror(error);
    }

    explicit ListsOnMachineTest(const std::vector<std::string>& boards = {"quelt2"}) : machine_(boards)
    {
        Configuration::SetValue("", "CamFileUpdateDate", "NoneInstalled", Configuration::User);
        SystemConfig::GetInstance()->MakeConfig();
    }
    ~ListsOnMachineTest() override
    {
        UserSettingsFile::DeleteInstance();
        SystemConfig::DeleteInstance();
        Tools::GlobalOptions::Exiting = false;
    }
    void TearDown() override
    {
        if (MainFrame* frame = AppInitializer::GetMainFrame()) {
            frame->Close(true);
            EXPECT_TRUE(PumpUntil([] { return AppInitializer::GetMainFrame() == nullptr; }));
        }
        AppInitializer::DeleteDocManager();
        UserSettingsFile::GetInstance()->Close();
        GuiTest::TearDown();
    }

    void StartShell()
    {
        AppInitializer::InitDocManager();
        AppInitializer::InitMainFrame();
        UserSettingsFile::GetInstance()->LoadUserSettings();
        Focus(AppInitializer::GetMainFrame());
    }

    static void Focus(wxTopLevelWindow* window)
    {
        window->Raise();
        EXPECT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(window->GetHandle())); }))
            << window->GetTitle() << " never took the focus";
    }

    /// Opens the main frame's menu at `index` by its mnemonic, and types `keys` into it once it is there.
    static void ChooseFromMenu(size_t index, const std::string& mnemonic, std::vector<std::string> keys)
    {
        MainFrame* frame = AppInitializer::GetMainFrame();
        Focus(frame);
        GtkWidget* menu = frame->GetMenuBar()->GetMenu(index)->m_menu;
        SendInput({"key", mnemonic});
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); })) << mnemonic << " opened no menu";
        keys.insert(keys.begin(), "key");
        SendInput(keys);
        ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(menu); }));
    }

    /// Source, New..., then `operate` inside the wizard, which is cancelled after it if still open.
    void InWizard(const std::function<void(ChannelCreationWZ&)>& operate)
    {
        OperateDialog([&](wxDialog& dialog) {
            auto& wizard = dynamic_cast<ChannelCreationWZ&>(dialog);
            Focus(&wizard);
            operate(wizard);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        ChooseFromMenu(0, "alt+s", {"Return"});
    }

    static bool TurnsTo(ChannelCreationWZ& wizard, wxWizardPage* page)
    {
        return PumpUntil([&] { return wizard.GetCurrentPage() == page; });
    }

    /// The static text of `parent` with that label, if one is shown.
    static wxStaticText* ShownText(wxWindow* parent, const wxString& label)
    {
        try {
            auto* text = Find<wxStaticText>(parent, label);
            return text->IsShownOnScreen() ? text : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    Testing::SimulatedSystem machine_;
    Testing::DriverLibrary driver_{Testing::BuildDirectory() / "lib" / "libTessacq.so"};
};

// ---- The wizard ----

TEST_F(ListsOnMachineTest, AKindOfCameraThatNoBoardTakesIsSaidSo)
{
    StartShell();
    bool emptyTree = false, nextEnabled = true;
    wxString note;
    InWizard([&](ChannelCreationWZ& wizard) {
        // The second kind of camera.
        SendInput({"key", "Down", "alt+n"});
        if (!TurnsTo(wizard, wizard.m_cameraSelectionPage))
            return;
        Pump();
        emptyTree = wizard.m_cameraSelectionPage->GetTree()->GetCount() == 0;
        nextEnabled = wizard.FindWindow(wxID_FORWARD)->IsEnabled();
        if (wxStaticText* text =
                ShownText(wizard.m_cameraSelectionPage, "No installed board takes this kind of camera."))
            note = text->GetLabel();
        Screenshot(&wizard, "wizard-family-without-board");
    });
    EXPECT_TRUE(emptyTree);
    EXPECT_FALSE(nextEnabled);
    EXPECT_EQ(note, "No installed board takes this kind of camera.");
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
