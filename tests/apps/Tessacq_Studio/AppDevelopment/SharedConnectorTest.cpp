// Two sources of the studio on one connector of a board with one grabber, driven as a user drives them.
#include "Acquisition/CameraSource.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/CameraConfigurationPage.h"
#include "Acquisition/Widgets/CameraSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "support/studio/ShellTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::Widgets::ChannelCreationWZ;
using testing::HasSubstr;

constexpr int kRateField = 1;

class SharedConnectorTest : public Testing::ShellTest {
protected:
    SharedConnectorTest() : ShellTest({"wenn"}) {}

    /// Opens the Source menu of the main frame, and chooses the item `id` with the arrow keys, as the
    /// items that are enabled once the menu is open lead to it.
    static void SourceMenu(int id)
    {
        MainFrame* frame = AppInitializer::GetMainFrame();
        Focus(frame);
        wxMenu* source = frame->GetMenuBar()->GetMenu(0);
        GtkWidget* menu = source->m_menu;
        SendInput({"key", "alt+s"});
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); })) << "no Source menu";
        // The menu opens on its first item; each Down passes an enabled one.
        std::vector<std::string> keys{"key"};
        for (const wxMenuItem* item : source->GetMenuItems()) {
            if (item->GetId() == id)
                break;
            if (!item->IsSeparator() && item->IsEnabled())
                keys.push_back("Down");
        }
        keys.push_back("Return");
        SendInput(keys);
        ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(menu); }));
    }

    /// Source, New..., and the wizard: the analog industrial camera, its maker's first model in its first
    /// configuration, on the board. Answers the new source's document.
    AnalysisDoc* NewCameraSource()
    {
        const size_t before = Documents().size();
        OperateDialog([](wxDialog& dialog) {
            auto& wizard = dynamic_cast<ChannelCreationWZ&>(dialog);
            const auto turnsTo = [&](wxWizardPage* page) {
                return PumpUntil([&] { return wizard.GetCurrentPage() == page; });
            };
            Focus(&wizard);
            SendInput({"key", "alt+n"});
            if (turnsTo(wizard.m_cameraSelectionPage)) {
                SendInput({"key", "Down", "Right", "Down", "alt+n"});
                if (turnsTo(wizard.m_cameraConfigurationPage)) {
                    SendInput({"key", "alt+n"});
                    if (turnsTo(wizard.m_boardSelectionPage)) {
                        SendInput({"key", "alt+f"});
                        (void)PumpUntil([&] { return !wizard.IsShown(); });
                    }
                }
            }
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        SourceMenu(ID_Source_New);
        EXPECT_TRUE(PumpUntil([&] { return Documents().size() > before; }));
        Pump();
        return Documents().size() > before ? Documents().back() : nullptr;
    }

    /// Makes the document's window the current one, as a click on it would.
    static void Select(AnalysisDoc* document)
    {
        AnalysisWindow* window = document->GetAnalysisWindow();
        window->Raise();
        window->SetFocus();
        Pump();
    }

    static std::string Rate(AnalysisDoc* document)
    {
        return document->GetAnalysisWindow()->GetStatusBar()->GetStatusText(kRateField).utf8_string();
    }

    /// Whether frames still come: the source's stamp moves on.
    static bool Acquires(AnalysisDoc* document)
    {
        const std::string stamp = document->GetSource()->GetTimeStamp(false);
        return PumpUntil([&] { return document->GetSource()->GetTimeStamp(false) != stamp; });
    }

    /// Whether the window shows a picture of the camera: the test card has black bars, which the canvas's
    /// own background never has.
    static bool ShowsPicture(AnalysisDoc* document)
    {
        const wxImage shown = Capture(document->GetAnalysisWindow());
        int dark = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                dark += shown.GetRed(x, y) < 40 && shown.GetGreen(x, y) < 40 && shown.GetBlue(x, y) < 40;
        return dark > 1000;
    }
};

TEST_F(SharedConnectorTest, ASecondSourceOnAHeldConnectorSaysSoAndLeavesTheFirstLive)
{
    StartShell();
    AnalysisDoc* first = NewCameraSource();
    ASSERT_NE(first, nullptr);
    SourceMenu(ID_Source_SetActive);
    ASSERT_TRUE(PumpUntil([&] { return first->IsActive(); }));
    ASSERT_TRUE(Acquires(first));

    AnalysisDoc* second = NewCameraSource();
    ASSERT_NE(second, nullptr);
    Select(second);
    const size_t wizards = ShownDialogs().size();
    AnswerDialog(wxID_OK);
    SourceMenu(ID_Source_SetActive);
    ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == wizards + 1; }));
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("connector X"));
    EXPECT_FALSE(second->IsActive());
    EXPECT_TRUE(first->IsActive());
    EXPECT_TRUE(Acquires(first));
    EXPECT_TRUE(PumpUntil([&] { return Rate(first).ends_with("acq/s"); })) << Rate(first);
    EXPECT_EQ(Rate(second), "");
    Screenshot(second->GetAnalysisWindow(), "wenn-second-source-refused");

    // All Active: the first goes on, and the second says again why it cannot.
    const size_t shown = ShownDialogs().size();
    AnswerDialog(wxID_OK);
    SourceMenu(ID_Source_AllActive);
    ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == shown + 1; }));
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("connector X"));
    EXPECT_TRUE(first->IsActive());
    EXPECT_TRUE(Acquires(first));
    EXPECT_TRUE(PumpUntil([&] { return Rate(first).ends_with("acq/s"); })) << Rate(first);
    Select(first);
    EXPECT_TRUE(PumpUntil([&] { return ShowsPicture(first); })) << "the first's canvas is blank";
    Screenshot(first->GetAnalysisWindow(), "wenn-first-source-after-all-active");
    Screenshot(AppInitializer::GetMainFrame(), "wenn-two-sources");
    first->SetIdle();
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
