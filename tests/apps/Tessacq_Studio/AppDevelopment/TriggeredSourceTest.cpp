// Sources that wait for triggers, in the shell over the real driver on simulated boards, driven through the
// X server as a user drives them.
#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/WindowFactory.h"
#include "Environment/Configuration.h"
#include "Environment/UserSettingsFile.h"
#include "Tools/GlobalOptions.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/DriverSearchPath.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "tessacq_params.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/menu.h>

#include <cstring>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::CameraSource;
using Acquisition::CameraSourceCreationInfo;
using Acquisition::SystemConfig;
using Environment::Configuration;
using Environment::UserSettingsFile;

/// The main frame and its documents over the real driver, on the boards that the case names.
class TriggeredSourceTest : public Testing::GuiTest {
protected:
    static void SetUpTestSuite()
    {
        if (const int error = Testing::StartAgainWithDriverSearchPath())
            FAIL() << "cannot start again: " << std::strerror(error);
    }

    explicit TriggeredSourceTest(std::vector<std::string> boards) : machine_(std::move(boards))
    {
        Configuration::SetValue("", "CamFileUpdateDate", "NoneInstalled", Configuration::User);
        SystemConfig::GetInstance()->MakeConfig();
    }
    ~TriggeredSourceTest() override
    {
        UserSettingsFile::DeleteInstance();
        SystemConfig::DeleteInstance();
        Tools::GlobalOptions::Exiting = false;
    }
    /// The windows, their documents and their sources go before the driver.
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

    /// Opens the Source menu with its mnemonic and clicks its item `id`, as a user would.
    static void ChooseSourceItem(int id)
    {
        MainFrame* frame = AppInitializer::GetMainFrame();
        Focus(frame);
        wxMenu* source = frame->GetMenuBar()->GetMenu(0);
        SendInput({"key", "alt+s"});
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(source->m_menu); })) << "no Source menu";
        GtkWidget* item = source->FindItem(id)->GetMenuItem();
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(item); }));
        GtkAllocation place;
        gtk_widget_get_allocation(item, &place);
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(item), &x, &y);
        SendInput({"mousemove", std::to_string(x + place.x + place.width / 2),
                   std::to_string(y + place.y + place.height / 2)});
        SendInput({"click", "1"});
        // A greyed item takes no click, and its menu stays open: the case then fails here.
        EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(source->m_menu); }))
            << "the item took no click";
        if (gtk_widget_get_mapped(source->m_menu))
            SendInput({"key", "Escape"});
    }

    /// Whether Source, Generate Trigger is offered now, as the menu shows it when it opens.
    static bool TriggerOffered()
    {
        MainFrame* frame = AppInitializer::GetMainFrame();
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        Pump();
        return frame->GetMenuBar()->IsEnabled(ID_Source_Trigger);
    }

    /// A source of the board at `driverIndex` on its first connector with `camFile`, in windows of its own.
    static AnalysisDoc* OpenSource(int driverIndex, const std::string& camFile)
    {
        CameraSourceCreationInfo info;
        info.driverIndex_ = driverIndex;
        info.connector_ = info.RetrieveConnectorArray().at(0);
        info.camFile_ = camFile;
        const int before = AppInitializer::GetDocumentCount();
        WindowFactory::CreateWindows(info, false);
        EXPECT_TRUE(PumpUntil([&] { return AppInitializer::GetDocumentCount() > before; }))
            << info.errorText_;
        if (AppInitializer::GetDocumentCount() == before)
            return nullptr;
        return dynamic_cast<AnalysisDoc*>(AppInitializer::GetDocumentsList().GetLast()->GetData());
    }

    Testing::SimulatedSystem machine_;
    Testing::DriverLibrary driver_{Testing::BuildDirectory() / "lib" / "libTessacq.so"};
};

class SoftTriggerTest : public TriggeredSourceTest {
protected:
    SoftTriggerTest() : TriggeredSourceTest({"orvane"}) {}
};

TEST_F(SoftTriggerTest, AnEndlessSourceTakesATriggerForEachFrame)
{
    StartShell();
    AnalysisDoc* document = OpenSource(0, "SoftTrigger640.cam");
    ASSERT_NE(document, nullptr);
    CameraSource* source = document->GetSource();
    source->channel_.SetParam(TQ_SeqLength_Fr, -1);
    ChooseSourceItem(ID_Source_SetActive);
    ASSERT_TRUE(PumpUntil([&] { return source->IsActive(); }));
    ASSERT_TRUE(TriggerOffered());

    // A greyed Generate Trigger fails the case before the keys are typed.
    std::string lastStamp;
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("trigger " + std::to_string(frame));
        ChooseSourceItem(ID_Source_Trigger);
        std::string stamp;
        EXPECT_TRUE(PumpUntil([&] {
            stamp = source->GetTimeStamp(false);
            return !stamp.empty() && stamp != lastStamp;
        })) << "no frame came";
        lastStamp = stamp;
        EXPECT_TRUE(source->IsActive());
        ASSERT_TRUE(TriggerOffered()) << "the source still waits for triggers";
    }
    Screenshot(AppInitializer::GetMainFrame(), "soft-trigger-offered");
    source->SetIdle();
}

class TriggerLineTest : public TriggeredSourceTest {
protected:
    TriggerLineTest() : TriggeredSourceTest({"quelt3i"}) {}
};

TEST_F(TriggerLineTest, TheLineSettingsAreAllowedWhileAModeUsesThemAndUnmarkedOtherwise)
{
    StartShell();
    AnalysisDoc* document = OpenSource(0, "PAL.cam");
    ASSERT_NE(document, nullptr);
    const Acquisition::ObjectHandler& channel = document->GetSource()->channel_;
    Acquisition::Tessacq_Parameter line(&channel, TQ_TrigLine, true, "");
    Acquisition::Tessacq_Parameter edge(&channel, TQ_TrigEdge, true, "");
    using Availability = Acquisition::Tessacq_Parameter::Availability;
    for (const char* mode : {"HARD", "IMMEDIATE", "COMBINED", "IMMEDIATE"}) {
        SCOPED_TRACE(mode);
        channel.SetParam(TQ_PhaseTrigMode, std::string(mode));
        const bool used = std::string(mode) != "IMMEDIATE";
        ASSERT_TRUE(line.UpdateValues() && edge.UpdateValues());
        EXPECT_EQ(line.CheckFilter() == Availability::Available, used);
        EXPECT_EQ(edge.CheckFilter() == Availability::Available, used);
        EXPECT_EQ(line.GetIntegerValue(), 1) << "the first input";
        // A setting that no mode uses is not outside what is allowed: it is not asked for.
        EXPECT_TRUE(line.valueValid_);
        EXPECT_TRUE(edge.valueValid_) << edge.GetValueString();
    }
}

class RefusedCameraFileTest : public TriggeredSourceTest {
protected:
    RefusedCameraFileTest() : TriggeredSourceTest({"wenn"}) {}
};

TEST_F(RefusedCameraFileTest, TheMessageNamesTheLineAndTheValueThatTheBoardRefuses)
{
    StartShell();
    AppInitializer::InitTessacqLogFile();
    AnswerDialog(wxID_OK);
    CameraSourceCreationInfo info;
    info.driverIndex_ = 0;
    info.connector_ = info.RetrieveConnectorArray().at(0);
    info.camFile_ = "SoftTrigger640.cam";
    WindowFactory::CreateWindows(info, false);
    EXPECT_EQ(AppInitializer::GetDocumentCount(), 0);
    ASSERT_FALSE(ShownDialogs().empty());
    const std::string shown = ShownDialogs().back().text;
    EXPECT_THAT(shown, testing::HasSubstr("Cannot set param \"CamFile\""));
    EXPECT_THAT(shown, testing::HasSubstr("SoftTrigger640.cam, line 11: 'TrigMode = SOFT' is refused"));
    EXPECT_THAT(shown, testing::Not(testing::HasSubstr("set CamFile of"))) << "said once";
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
