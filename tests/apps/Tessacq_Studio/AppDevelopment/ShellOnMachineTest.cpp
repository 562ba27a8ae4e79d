// The shell over the real driver on simulated boards, driven through the X server as a user drives it.
#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/SourceControlPanel.h"
#include "Acquisition/Widgets/StdCameraSelectionPage.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/WindowFactory.h"
#include "WidgetsBase/wcuListView.h"
#include "sim/bus/Board.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "support/studio/ShellTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::Widgets::ChannelCreationWZ;
using Acquisition::Widgets::ControlPanelDialog;

/// The studio's main frame and documents over the real driver, on a Quelt 2 and a Wardel.
class ShellOnMachineTest : public Testing::ShellTest {
protected:
    ShellOnMachineTest() : ShellTest({"quelt2", "wardel"}) {}

    /// Types into the wizard: a standard camera in its first format, on the board at `board` of the list,
    /// and Finish.
    static void FinishVideoWizard(ChannelCreationWZ& wizard, long board)
    {
        const auto turnsTo = [&](wxWizardPage* page) {
            return PumpUntil([&] { return wizard.GetCurrentPage() == page; });
        };
        Focus(&wizard);
        // The third source type, then Next past the camera page to the board page.
        SendInput({"key", "Down", "Down", "alt+n"});
        ASSERT_TRUE(turnsTo(wizard.m_stdCameraSelectionPage));
        SendInput({"key", "alt+n"});
        ASSERT_TRUE(turnsTo(wizard.m_boardSelectionPage));
        WidgetsBase::wcuListView* boards = wizard.m_boardSelectionPage->GetBoardList();
        wxRect row;
        ASSERT_TRUE(boards->GetItemRect(board, row));
        ClickAt(boards, row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
        ASSERT_TRUE(PumpUntil([&] { return boards->GetFirstSelected() == board; }));
        SendInput({"key", "alt+f"});
        ASSERT_TRUE(PumpUntil([&] { return !wizard.IsShown(); }));
    }

    /// Source, New..., and the wizard to its end on the board at `board`. Answers the new source's
    /// document.
    AnalysisDoc* NewVideoSource(long board)
    {
        const size_t before = Documents().size();
        OperateDialog([board](wxDialog& dialog) {
            FinishVideoWizard(dynamic_cast<ChannelCreationWZ&>(dialog), board);
            // A wizard that the keys did not finish would hold the test in its loop.
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        ChooseFromMenu(0, "alt+s", {"Return"});
        EXPECT_TRUE(PumpUntil([&] { return Documents().size() > before; }));
        Pump();
        return Documents().size() > before ? Documents().back() : nullptr;
    }

    static std::vector<std::string> PageNames(const ControlPanelDialog& dialog)
    {
        std::vector<std::string> names;
        for (long entry = 0; entry < dialog.GetPageList()->GetItemCount(); ++entry)
            names.push_back(dialog.GetPageList()->GetItemText(entry).utf8_string());
        return names;
    }

    static std::vector<std::string> ItemNames(const Acquisition::SourceManager& manager)
    {
        std::vector<std::string> names;
        for (const Acquisition::SourceItemInfo& item : manager.GetItems())
            names.push_back(item.name_);
        return names;
    }

    /// Counts what the source hands its observers, once a frame while frames come.
    struct FrameCount final : Tools::Observer {
        void Update(Tools::Broadcaster* /*origin*/) override { ++frames; }
        std::atomic<int> frames = 0;
    };

    /// Pumps until the status bar shows a rate within a quarter of the one at which the source's frames
    /// came in the last second, however fast this machine lets them come.
    static bool ShowsTheDeliveredRate(wxStatusBar& bar, const FrameCount& count, double& shownHz,
                                      double& deliveredHz)
    {
        using Clock = std::chrono::steady_clock;
        std::deque<std::pair<Clock::time_point, int>> samples;
        return PumpUntil([&] {
            samples.emplace_back(Clock::now(), count.frames.load());
            while (samples.size() > 2 && samples.back().first - samples[1].first >= std::chrono::seconds(1))
                samples.pop_front();
            const std::chrono::duration<double> window = samples.back().first - samples.front().first;
            if (window < std::chrono::seconds(1))
                return false;
            deliveredHz = (samples.back().second - samples.front().second) / window.count();
            return bar.GetStatusText(1).BeforeFirst(' ').ToCDouble(&shownHz) && deliveredHz > 0 &&
                   std::abs(shownHz - deliveredHz) <= deliveredHz / 4;
        });
    }

    /// The category of that name in the Source page's tree.
    static wxTreeItemId CategoryItem(const wxTreeCtrl& tree, const wxString& name)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
             item = tree.GetNextChild(tree.GetRootItem(), cookie))
            if (tree.GetItemText(item) == name)
                return item;
        ADD_FAILURE() << "no category " << name;
        return {};
    }

    /// What the text field of parameter `name` shows in the category's grid.
    static std::string ShownText(const Acquisition::Widgets::MultiGridControlsPanel& grid,
                                 const wxString& name)
    {
        for (Acquisition::Widgets::TqControlInterface* control : grid.m_controls)
            if (control->m_paramName == name)
                if (auto* field = dynamic_cast<wxTextEntry*>(dynamic_cast<wxWindow*>(control)))
                    return field->GetValue().utf8_string();
        ADD_FAILURE() << "no text field for " << name;
        return {};
    }
};

TEST_F(ShellOnMachineTest, ThePropertiesDialogTurnsToTheSourceThatTheWizardMade)
{
    StartShell();
    AnalysisDoc* first = NewVideoSource(0);
    ASSERT_NE(first, nullptr);
    // Set Active, then View, Properties Dialog.
    ChooseFromMenu(0, "alt+s", {"Down", "Down", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return first->IsActive(); }));
    ChooseFromMenu(1, "alt+v", {"Return"});
    ASSERT_TRUE(PumpUntil([] { return ControlPanelDialog::IsDisplayed(); }));
    ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(nullptr);
    EXPECT_EQ(dialog->GetSourceManager(), first->GetSourceManager());

    AnalysisDoc* second = NewVideoSource(1);
    ASSERT_NE(second, nullptr);
    Pump();
    Acquisition::SourceManager* manager = second->GetSourceManager();
    EXPECT_TRUE(ControlPanelDialog::IsDisplayed());
    EXPECT_EQ(dialog->GetTitle(), "Properties - [" + manager->GetName() + "]");
    EXPECT_EQ(PageNames(*dialog), ItemNames(*manager));

    // The user turns to the dialog and picks the category of the board.
    Focus(dialog);
    Acquisition::Widgets::SourceControlPanel* page = dialog->GetSourcePage();
    ASSERT_NE(page, nullptr);
    const wxTreeItemId linkage = CategoryItem(*page->GetTree(), "Board Linkage");
    wxRect row;
    ASSERT_TRUE(page->GetTree()->GetBoundingRect(linkage, row, true));
    ClickAt(page->GetTree(), row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return page->GetGridPanel() != nullptr; }));
    EXPECT_EQ(ShownText(*page->GetGridPanel(), "BoardIdentifier"), second->GetSource()->boardIdentifier_);
    EXPECT_NE(second->GetSource()->boardIdentifier_, first->GetSource()->boardIdentifier_);
    Screenshot(dialog, "properties-after-wizard");
    first->SetIdle();
}

TEST_F(ShellOnMachineTest, TheRateFallsOnceTheFramesOfALiveSourceStop)
{
    StartShell();
    AnalysisDoc* document = NewVideoSource(1);
    ASSERT_NE(document, nullptr);
    FrameCount count;
    document->GetSource()->AddObserver(&count);
    // Set Active.
    ChooseFromMenu(0, "alt+s", {"Down", "Down", "Return"});
    wxStatusBar* bar = document->GetAnalysisWindow()->GetStatusBar();
    double shownHz = 0, deliveredHz = 0;
    ASSERT_TRUE(ShowsTheDeliveredRate(*bar, count, shownHz, deliveredHz))
        << bar->GetStatusText(1) << " while the frames came at " << deliveredHz << " Hz";

    // Without a time-out the Wardel's channel waits for the signal, and stays ACTIVE.
    {
        const Sim::Board::Access access(machine_.Machine().BoardAt(1));
        machine_.Machine().BoardAt(1).Faults().noVideo = true;
    }
    EXPECT_TRUE(PumpUntil([&] { return bar->GetStatusText(1) == "0.0 acq/s"; })) << bar->GetStatusText(1);
    EXPECT_TRUE(document->IsActive());
    Screenshot(bar, "rate-without-frames");

    {
        const Sim::Board::Access access(machine_.Machine().BoardAt(1));
        machine_.Machine().BoardAt(1).Faults().noVideo = false;
    }
    EXPECT_TRUE(ShowsTheDeliveredRate(*bar, count, shownHz, deliveredHz))
        << "the frames came back, and their rate with them: " << bar->GetStatusText(1)
        << " while they came at " << deliveredHz << " Hz";
    document->SetIdle();
    document->GetSource()->RemoveObserver(&count);
}

TEST_F(ShellOnMachineTest, ThePropertiesDialogKeepsTheWidthThatTheUserGaveIt)
{
    StartShell();
    AnalysisDoc* first = NewVideoSource(0);
    ASSERT_NE(first, nullptr);
    ChooseFromMenu(1, "alt+v", {"Return"});
    ASSERT_TRUE(PumpUntil([] { return ControlPanelDialog::IsDisplayed(); }));
    ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(nullptr);
    Focus(dialog);
    Pump();

    // The user drags the right border of the dialog's frame, just outside its client area, to the right.
    const int opened = dialog->GetClientSize().x;
    const wxPoint border = dialog->ClientToScreen({opened, dialog->GetClientSize().y / 2});
    const int dragPx = 160;
    SendInput({"mousemove", std::to_string(border.x), std::to_string(border.y), "mousedown", "1"});
    SendInput({"mousemove", std::to_string(border.x + dragPx / 2), std::to_string(border.y)});
    SendInput({"mousemove", std::to_string(border.x + dragPx), std::to_string(border.y)});
    SendInput({"mouseup", "1"});
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetClientSize().x >= opened + dragPx / 2; }))
        << "the drag left the dialog " << dialog->GetClientSize().x << " wide, from " << opened;
    Pump();
    const int widened = dialog->GetClientSize().x;

    AnalysisDoc* second = NewVideoSource(1);
    ASSERT_NE(second, nullptr);
    const wxString title = "Properties - [" + second->GetSourceManager()->GetName() + "]";
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetTitle() == title; })) << dialog->GetTitle();
    Pump();
    EXPECT_GE(dialog->GetClientSize().x, widened) << "opened " << opened << ", widened " << widened;

    // The new page's first category is the first panel that it shows.
    Focus(dialog);
    Acquisition::Widgets::SourceControlPanel* page = dialog->GetSourcePage();
    ASSERT_NE(page, nullptr);
    wxRect row;
    ASSERT_TRUE(page->GetTree()->GetBoundingRect(CategoryItem(*page->GetTree(), "Board Linkage"), row, true));
    ClickAt(page->GetTree(), row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return page->GetGridPanel() != nullptr; }));
    Pump();
    EXPECT_GE(dialog->GetClientSize().x, widened) << "opened " << opened << ", widened " << widened;
    const wxRect shown = page->GetRect();
    EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(shown))
        << shown.GetRight() << "," << shown.GetBottom();
    EXPECT_GE(shown.width, page->GetMinSize().x);
    Screenshot(dialog, "properties-kept-width");
}

/// A board with sixteen video connectors, each in a window of its own.
class MosaicOnMachineTest : public Testing::ShellTest {
protected:
    MosaicOnMachineTest() : ShellTest({"quelt3i"}) {}
};

TEST_F(MosaicOnMachineTest, QuittingStopsEveryLiveSourceAtOnce)
{
    StartShell();
    Acquisition::CameraSourceCreationInfo info;
    info.driverIndex_ = 0;
    info.connector_ = "VID1";
    info.camFile_ = "PAL.cam";
    info.colorFormat_ = "RGB24";
    info.video_ = true;
    info.allConnectors_ = true;
    WindowFactory::CreateWindows(info, false);
    ASSERT_TRUE(PumpUntil([&] { return Documents().size() == 16; })) << Documents().size();
    for (AnalysisDoc* document : Documents())
        document->SetActive();
    ASSERT_TRUE(PumpUntil([&] {
        return std::ranges::all_of(Documents(), [](AnalysisDoc* document) {
            return document->IsActive() && document->GetSource()->GetFrameRate() > 0;
        });
    }));

    // The board stops its channels one after the other, in tens of milliseconds each; a source that waited
    // for the end of its own before the next was set idle took most of a second.
    const auto quitting = std::chrono::steady_clock::now();
    AppInitializer::GetMainFrame()->Close();
    ASSERT_TRUE(PumpUntil([] { return AppInitializer::GetMainFrame() == nullptr; }));
    const auto took = std::chrono::steady_clock::now() - quitting;
    RecordProperty("quit_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    std::printf("quitting with 16 live sources took %.2f s\n", std::chrono::duration<double>(took).count());
    EXPECT_LT(took, std::chrono::seconds(3));
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
