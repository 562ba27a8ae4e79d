// Two sources of the studio on one connector of a board with one grabber, and a source whose grabber another
// program holds, driven as a user drives them.
#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/CameraConfigurationPage.h"
#include "Acquisition/Widgets/CameraSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "AppDevelopment/WindowFactory.h"
#include "binding/Configuration.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "support/studio/ShellTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::Widgets::ChannelCreationWZ;
using Testing::ChildProcess;
using testing::HasSubstr;

constexpr const char* kCamFile = "FreeRun640.cam";
constexpr int kRateField = 1;
constexpr int kStatusTextField = 2;

/// Notes when the shell is handed the command to set a source active.
class SetActiveWatch : public wxEventFilter {
public:
    SetActiveWatch() { wxEvtHandler::AddFilter(this); }
    ~SetActiveWatch() override { wxEvtHandler::RemoveFilter(this); }
    SetActiveWatch(const SetActiveWatch&) = delete;
    SetActiveWatch& operator=(const SetActiveWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (!commanded && event.GetEventType() == wxEVT_MENU && event.GetId() == ID_Source_SetActive)
            commanded = std::chrono::steady_clock::now();
        return Event_Skip;
    }

    std::optional<std::chrono::steady_clock::time_point> commanded;
};

class SharedConnectorTest : public Testing::ShellTest {
protected:
    explicit SharedConnectorTest(const std::vector<std::string>& boards = {"wenn"}) : ShellTest(boards) {}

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

    /// Whether the canvas shows something new: the test card moves with each frame.
    static bool Paints(AnalysisDoc* document)
    {
        auto* canvas = document->GetAnalysisWindow();
        const wxImage before = Capture(canvas);
        return PumpUntil([&] {
            const wxImage now = Capture(canvas);
            return now.GetSize() == before.GetSize() &&
                   std::memcmp(now.GetData(), before.GetData(),
                               static_cast<size_t>(now.GetWidth()) * now.GetHeight() * 3) != 0;
        });
    }

    static std::string StatusText(AnalysisDoc* document)
    {
        return document->GetAnalysisWindow()->GetStatusBar()->GetStatusText(kStatusTextField).utf8_string();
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
    {
        // The refusal comes at once, and names the source that holds the grabber.
        const SetActiveWatch watch;
        SourceMenu(ID_Source_SetActive);
        ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == wizards + 1; }));
        const auto refusedAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(watch.commanded);
        EXPECT_LT(refusedAt - *watch.commanded, std::chrono::seconds(1));
    }
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("connector X"));
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("\"" + first->GetSource()->name_ + "\""));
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

class GrabberOfAnotherProgramTest : public SharedConnectorTest {
protected:
    // Processes share a grabber on one connector, so the other program takes another connector of it: XBIS
    // and X use the Ebon's first grabber, Y its second.
    GrabberOfAnotherProgramTest() : SharedConnectorTest({"ebon"}) {}

    /// A source on the connector of the board, in a window of its own.
    static AnalysisDoc* OpenSource(const char* connector)
    {
        const size_t before = Documents().size();
        Acquisition::CameraSourceCreationInfo info;
        info.driverIndex_ = 0;
        info.connector_ = connector;
        info.camFile_ = kCamFile;
        WindowFactory::CreateWindows(info, false);
        EXPECT_TRUE(PumpUntil([&] { return Documents().size() > before; }));
        return Documents().size() > before ? Documents().back() : nullptr;
    }

    /// Another program on this machine, which takes frames on connector XBIS.
    ChildProcess StartOtherProgram() const
    {
        return ChildProcess({Testing::BuildDirectory() / "bin/tessacq-sim", "--boards", "ebon", "--root",
                             machine_.Root().Path(), Testing::BuildDirectory() / "tests/bin/acquiring-client",
                             "0", "XBIS", kCamFile});
    }

    /// Set Active from the Source menu, once the window of the document is the one that commands go to.
    static void SetActive(AnalysisDoc* document)
    {
        Focus(document->GetAnalysisWindow());
        ASSERT_TRUE(PumpUntil(
            [&] { return AppInitializer::GetDocManager()->GetCurrentView() == document->GetFirstView(); }));
        SourceMenu(ID_Source_SetActive);
    }

    /// One click on the close button at the right end of the title bar that the window manager gives
    /// `window`, wherever the focus is.
    static void ClickCloseButton(wxTopLevelWindow* window)
    {
        GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdkWindow, &frame);
        int clientX = 0, clientY = 0;
        gdk_window_get_origin(gdkWindow, &clientX, &clientY);
        const int titleHeight = clientY - frame.y;
        ASSERT_GT(titleHeight, 10) << "the window has no title bar";
        SendInput({"mousemove", std::to_string(frame.x + frame.width - titleHeight / 2 - 2),
                   std::to_string(frame.y + titleHeight / 2), "click", "1"});
    }

    /// Whether the main frame's item and tool `id` are enabled, once its update handlers have run.
    static bool Enabled(int id)
    {
        MainFrame* frame = AppInitializer::GetMainFrame();
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return frame->GetMenuBar()->FindItem(id)->IsEnabled() && frame->GetToolBar()->GetToolEnabled(id);
    }

    /// Set Idle from the Source menu, once the window of the document is the one that commands go to.
    static void SetIdle(AnalysisDoc* document)
    {
        Focus(document->GetAnalysisWindow());
        ASSERT_TRUE(PumpUntil(
            [&] { return AppInitializer::GetDocManager()->GetCurrentView() == document->GetFirstView(); }));
        SourceMenu(ID_Source_SetIdle);
    }

    /// A live source on Y, and one on X that waits for the grabber, which the other program holds. Answers
    /// the live one and the one that waits.
    std::pair<AnalysisDoc*, AnalysisDoc*> StartWaiting(const ChildProcess& other)
    {
        EXPECT_TRUE(Testing::WaitUntil([&] {
            return other.Output().find("acquiring\n") != std::string::npos;
        })) << other.Errors();
        AnalysisDoc* live = OpenSource("Y");
        AnalysisDoc* waiting = OpenSource("X");
        if (!live || !waiting)
            return {};
        SetActive(live);
        EXPECT_TRUE(PumpUntil([&] { return live->IsActive(); })) << live->GetSource()->GetErrorText();
        waiting->GetSource()->channel_.SetParam(TQ_AcqTimeout_ms, 120'000);
        SetActive(waiting);
        EXPECT_TRUE(PumpUntil([&] { return StatusText(waiting) == "Waiting for the grabber"; }))
            << StatusText(waiting);
        return {live, waiting};
    }
};

TEST_F(GrabberOfAnotherProgramTest, ASourceWaitsForItWhileTheLiveSourcesMoveOn)
{
    StartShell();
    ChildProcess other = StartOtherProgram();
    ASSERT_TRUE(Testing::WaitUntil([&] { return other.Output().find("acquiring\n") != std::string::npos; }))
        << other.Errors();
    AnalysisDoc* live = OpenSource("Y");
    AnalysisDoc* waiting = OpenSource("X");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(waiting, nullptr);
    SetActive(live);
    ASSERT_TRUE(PumpUntil([&] { return live->IsActive(); })) << live->GetSource()->GetErrorText();
    ASSERT_TRUE(Acquires(live));

    // A short wait ends in the reason, and the live source has gone on meanwhile.
    waiting->GetSource()->channel_.SetParam(TQ_AcqTimeout_ms, 500);
    const size_t shown = ShownDialogs().size();
    AnswerDialog(wxID_OK);
    SetActive(waiting);
    ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == shown + 1; })) << waiting->IsActive();
    EXPECT_THAT(ShownDialogs().back().text,
                HasSubstr("The grabber of connector X is held by another channel"));
    EXPECT_FALSE(waiting->IsActive());
    EXPECT_TRUE(Acquires(live));

    // A long one shows that it waits, the live source moves on, and the grabber comes once the other
    // program lets go of it. The wait outlasts the test's looks at the live source.
    waiting->GetSource()->channel_.SetParam(TQ_AcqTimeout_ms, 120'000);
    SetActive(waiting);
    ASSERT_TRUE(PumpUntil([&] { return StatusText(waiting) == "Waiting for the grabber"; }))
        << StatusText(waiting);
    EXPECT_FALSE(waiting->IsActive());
    EXPECT_TRUE(Acquires(live));
    EXPECT_TRUE(Paints(live));
    Screenshot(AppInitializer::GetMainFrame(), "ebon-source-waits-for-another-program");

    ASSERT_EQ(::kill(-other.Id(), SIGKILL), 0);
    other.Wait();
    ASSERT_TRUE(PumpUntil([&] { return waiting->IsActive(); })) << waiting->GetSource()->GetErrorText();
    EXPECT_TRUE(Acquires(waiting));
    EXPECT_TRUE(PumpUntil([&] { return StatusText(waiting) != "Waiting for the grabber"; }));
    EXPECT_TRUE(Acquires(live));
    Screenshot(AppInitializer::GetMainFrame(), "ebon-source-live-after-the-other-program");
    live->SetIdle();
    waiting->SetIdle();
}

TEST_F(GrabberOfAnotherProgramTest, ASourceThatWasLiveWaitsOnItsOwnThreadToo)
{
    StartShell();
    AnalysisDoc* live = OpenSource("Y");
    AnalysisDoc* once = OpenSource("X");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(once, nullptr);
    SetActive(live);
    ASSERT_TRUE(PumpUntil([&] { return live->IsActive(); })) << live->GetSource()->GetErrorText();
    SetActive(once);
    ASSERT_TRUE(PumpUntil([&] { return once->IsActive(); })) << once->GetSource()->GetErrorText();
    ASSERT_TRUE(Acquires(once));
    SourceMenu(ID_Source_SetIdle);
    ASSERT_TRUE(PumpUntil([&] { return !once->IsActive(); }));

    // The other program takes the grabber that the idle source kept.
    ChildProcess other = StartOtherProgram();
    ASSERT_TRUE(Testing::WaitUntil([&] { return other.Output().find("acquiring\n") != std::string::npos; }))
        << other.Errors();
    once->GetSource()->channel_.SetParam(TQ_AcqTimeout_ms, 3000);
    Tessacq::Config.SetParam(TQ_ErrorLog, (machine_.Root().Path() / "driver.log").c_str());
    const size_t shown = ShownDialogs().size();
    AnswerDialog(wxID_OK);
    {
        const SetActiveWatch watch;
        SetActive(once);
        ASSERT_TRUE(PumpUntil([&] { return StatusText(once) == "Waiting for the grabber"; }))
            << StatusText(once);
        ASSERT_TRUE(watch.commanded);
        EXPECT_LT(std::chrono::steady_clock::now() - *watch.commanded, std::chrono::seconds(1));
    }
    Screenshot(AppInitializer::GetMainFrame(), "ebon-source-that-was-live-waits");
    EXPECT_TRUE(Acquires(live));
    EXPECT_TRUE(Paints(live));

    // The wait runs out with the driver's reason.
    ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == shown + 1; }));
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("connector X"));
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("stays held by another channel: Timeout (-12)"));
    EXPECT_FALSE(once->IsActive());
    EXPECT_TRUE(Acquires(live));
    live->SetIdle();
}

TEST_F(GrabberOfAnotherProgramTest, SetIdleGivesAWaitUpAtOnce)
{
    StartShell();
    ChildProcess other = StartOtherProgram();
    const auto [live, waiting] = StartWaiting(other);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(Enabled(ID_Source_SetIdle));

    // The first click on the menu bar opens the Source menu.
    MainFrame* frame = AppInitializer::GetMainFrame();
    Focus(frame);
    GtkWidget* menu = frame->GetMenuBar()->GetMenu(0)->m_menu;
    ClickAt(frame->GetMenuBar(), wxPoint(20, frame->GetMenuBar()->GetSize().y / 2));
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); })) << "the Source menu did not open";
    SendInput({"key", "Escape"});
    ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(menu); }));

    const auto idling = std::chrono::steady_clock::now();
    SetIdle(waiting);
    ASSERT_TRUE(PumpUntil([&] { return StatusText(waiting) != "Waiting for the grabber"; }));
    EXPECT_LT(std::chrono::steady_clock::now() - idling, std::chrono::seconds(1));
    EXPECT_FALSE(waiting->GetSource()->IsWaitingForGrabber());
    EXPECT_FALSE(Enabled(ID_Source_SetIdle));
    EXPECT_TRUE(Enabled(ID_Source_SetActive));
    EXPECT_TRUE(Acquires(live));

    // Once the other program has gone, the source stays idle, and another program gets the grabber.
    ASSERT_EQ(::kill(-other.Id(), SIGKILL), 0);
    other.Wait();
    ChildProcess next = StartOtherProgram();
    EXPECT_TRUE(Testing::WaitUntil([&] {
        Pump();
        return next.Output().find("acquiring\n") != std::string::npos;
    })) << next.Errors();
    EXPECT_FALSE(waiting->IsActive());
    EXPECT_TRUE(Acquires(live));

    // The driver's wait may still run, if the other program was first: it goes with the window.
    waiting->GetAnalysisWindow()->Close();
    ASSERT_EQ(::kill(-next.Id(), SIGKILL), 0);
    next.Wait();
    EXPECT_TRUE(PumpUntil(Acquisition::CameraSource::EndLeftGrabberWaits));
    live->SetIdle();
}

TEST_F(GrabberOfAnotherProgramTest, OneClickOnTheCloseButtonOfAWaitingWindowBehindClosesIt)
{
    StartShell();
    ChildProcess other = StartOtherProgram();
    const auto [live, waiting] = StartWaiting(other);
    ASSERT_NE(waiting, nullptr);
    Focus(live->GetAnalysisWindow());

    const wxWeakRef<wxTopLevelWindow> window(waiting->GetAnalysisWindow());
    ClickCloseButton(window);
    ASSERT_TRUE(PumpUntil([&] { return !window; })) << "the window is still there";
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(Acquires(live));
    ASSERT_EQ(::kill(-other.Id(), SIGKILL), 0);
    other.Wait();
    EXPECT_TRUE(PumpUntil(Acquisition::CameraSource::EndLeftGrabberWaits));
    live->SetIdle();
}

/// The Ebon's connectors X and XBIS use its first grabber.
using EbonGrabberTest = GrabberOfAnotherProgramTest;

TEST_F(EbonGrabberTest, ASourceWhoseGrabberALiveSourceHoldsThroughAnotherConnectorIsRefusedAtOnce)
{
    StartShell();
    AnalysisDoc* live = OpenSource("X");
    AnalysisDoc* refused = OpenSource("XBIS");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(refused, nullptr);
    SetActive(live);
    ASSERT_TRUE(PumpUntil([&] { return live->IsActive(); })) << live->GetSource()->GetErrorText();

    refused->GetSource()->channel_.SetParam(TQ_AcqTimeout_ms, 3000);
    const size_t shown = ShownDialogs().size();
    AnswerDialog(wxID_OK);
    {
        const SetActiveWatch watch;
        SetActive(refused);
        ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == shown + 1; }));
        ASSERT_TRUE(watch.commanded);
        EXPECT_LT(std::chrono::steady_clock::now() - *watch.commanded, std::chrono::seconds(1));
    }
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("connector XBIS"));
    EXPECT_THAT(ShownDialogs().back().text, HasSubstr("\"" + live->GetSource()->name_ + "\""));
    EXPECT_FALSE(refused->IsActive());
    EXPECT_TRUE(Acquires(live));
    Screenshot(AppInitializer::GetMainFrame(), "ebon-source-refused-for-another-connector");

    // Once the holder is idle, the grabber is free for the other connector.
    live->SetIdle();
    ASSERT_TRUE(PumpUntil([&] { return !live->IsActive(); }));
    SetActive(refused);
    ASSERT_TRUE(PumpUntil([&] { return refused->IsActive(); })) << refused->GetSource()->GetErrorText();
    EXPECT_TRUE(Acquires(refused));
    refused->SetIdle();
}

TEST_F(GrabberOfAnotherProgramTest, ClosingTheWindowOfAWaitingSourceFreezesNothingAndLeavesNothingBehind)
{
    StartShell();
    ChildProcess other = StartOtherProgram();
    const auto [live, waiting] = StartWaiting(other);
    ASSERT_NE(waiting, nullptr);

    const auto closing = std::chrono::steady_clock::now();
    waiting->GetAnalysisWindow()->Close();
    ASSERT_TRUE(PumpUntil([&] { return Documents().size() == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(1));
    EXPECT_TRUE(Acquires(live));
    EXPECT_TRUE(Paints(live));
    EXPECT_FALSE(Acquisition::CameraSource::EndLeftGrabberWaits());

    // Once the other program has gone, the closed source's channel gets the grabber and then lets go of it.
    ASSERT_EQ(::kill(-other.Id(), SIGKILL), 0);
    other.Wait();
    ASSERT_TRUE(PumpUntil(Acquisition::CameraSource::EndLeftGrabberWaits));
    AnalysisDoc* next = OpenSource("X");
    ASSERT_NE(next, nullptr);
    SetActive(next);
    ASSERT_TRUE(PumpUntil([&] { return next->IsActive(); })) << next->GetSource()->GetErrorText();
    EXPECT_TRUE(Acquires(next));
    live->SetIdle();
    next->SetIdle();
}

TEST_F(GrabberOfAnotherProgramTest, QuittingWhileASourceWaitsEndsAtOnce)
{
    StartShell();
    ChildProcess other = StartOtherProgram();
    ASSERT_NE(StartWaiting(other).second, nullptr);

    const auto quitting = std::chrono::steady_clock::now();
    AppInitializer::GetMainFrame()->Close();
    ASSERT_TRUE(PumpUntil([] { return AppInitializer::GetMainFrame() == nullptr; }));
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(1));
    EXPECT_FALSE(Acquisition::CameraSource::EndLeftGrabberWaits());
    ASSERT_EQ(::kill(-other.Id(), SIGKILL), 0);
    other.Wait();
    EXPECT_TRUE(PumpUntil(Acquisition::CameraSource::EndLeftGrabberWaits));
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
