// Which source the main frame's commands and the properties dialog serve while the user closes source
// windows, driven through the X server as a user drives the studio.
#include "Acquisition/SourceManager.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "ShellBench.h"
#include "Tools/Text.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <map>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::Widgets::ControlPanelDialog;

class ActiveSourceTest : public ShellBench {
protected:
    static MainFrame* Main() { return AppInitializer::GetMainFrame(); }

    static AnalysisDoc* Current()
    {
        return dynamic_cast<AnalysisDoc*>(AppInitializer::GetDocManager()->GetCurrentDocument());
    }

    /// Opens the main frame's menu at `index` by its mnemonic, and types `keys` into it once it is there.
    static void ChooseFromMenu(size_t index, const std::string& mnemonic, std::vector<std::string> keys)
    {
        GuiTest::ChooseFromMenu(Main(), index, mnemonic, std::move(keys));
    }

    /// Clicks the close button at the right end of the title bar that the window manager gives `window`,
    /// and waits until the window has gone.
    static void CloseWithItsButton(wxTopLevelWindow* window)
    {
        Focus(window);
        GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdkWindow, &frame);
        int clientX = 0, clientY = 0;
        gdk_window_get_origin(gdkWindow, &clientX, &clientY);
        const int titleHeight = clientY - frame.y;
        ASSERT_GT(titleHeight, 10) << "the window has no title bar";
        const int x = frame.x + frame.width - titleHeight / 2 - 2;
        const int y = frame.y + titleHeight / 2;
        const wxWeakRef<wxTopLevelWindow> alive(window);
        SendInput({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        ASSERT_TRUE(PumpUntil([&] { return !alive; })) << "the window is still there";
        Pump();
    }

    /// The tools that are enabled, of those that serve the current source, after the frame's update
    /// handlers ran; the menu items follow the same handlers.
    static std::vector<int> EnabledSourceTools()
    {
        Main()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        std::vector<int> enabled;
        for (const int id : {ID_Source_SetActive, ID_Source_SetIdle, ID_Source_AllActive, ID_Source_AllIdle,
                             ID_View_PropDialog, ID_Window_Tile})
            if (Main()->GetToolBar()->GetToolEnabled(id))
                enabled.push_back(id);
        return enabled;
    }

    static bool PropertiesItemTicked()
    {
        Main()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return Main()->GetMenuBar()->FindItem(ID_View_PropDialog)->IsChecked() &&
               Main()->GetToolBar()->GetToolState(ID_View_PropDialog);
    }
};

TEST_F(ActiveSourceTest, ClosingTheActiveWindowHandsOverToTheOneBehindIt)
{
    StartShell();
    std::vector<AnalysisDoc*> documents;
    for (const char* connector : {"VID1", "VID2", "VID3"}) {
        documents.push_back(OpenNewSource(VideoCamera(connector)));
        ASSERT_NE(documents.back(), nullptr);
        Focus(documents.back()->GetAnalysisWindow());
    }
    std::map<AnalysisDoc*, std::string> names;
    for (AnalysisDoc* document : documents)
        names[document] = document->GetName();

    // All Active: New, Recent, Set Active, then it; then View, Properties Dialog.
    ChooseFromMenu(0, "alt+s", {"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return std::ranges::all_of(documents, &AnalysisDoc::IsActive); }));
    ChooseFromMenu(1, "alt+v", {"Return"});
    ASSERT_TRUE(PumpUntil([] { return ControlPanelDialog::IsDisplayed(); }));
    ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(nullptr);
    ASSERT_EQ(dialog->GetSourceManager(), documents[2]->GetSourceManager());

    const std::vector<int> whileActive{ID_Source_SetIdle, ID_Source_AllActive, ID_Source_AllIdle,
                                       ID_View_PropDialog, ID_Window_Tile};
    for (const size_t closed : {2u, 1u}) {
        SCOPED_TRACE("closing " + names[documents[closed]]);
        CloseWithItsButton(documents[closed]->GetAnalysisWindow());
        AnalysisDoc* next = documents[closed - 1];
        EXPECT_EQ(Current(), next);
        EXPECT_EQ(EnabledSourceTools(), whileActive);
        EXPECT_TRUE(ControlPanelDialog::IsDisplayed());
        EXPECT_EQ(dialog->GetTitle(), "Properties - [" + Tools::ToWx(names[next]) + "]");
        EXPECT_EQ(dialog->GetSourceManager(), next->GetSourceManager());
        EXPECT_GT(dialog->GetPageList()->GetItemCount(), 0);
        EXPECT_NE(dialog->GetSourcePage(), nullptr);
        EXPECT_TRUE(PropertiesItemTicked());
    }
    Screenshot(dialog, "properties-after-closing-the-active-window");

    // The last window: the dialog goes, and keeps nothing of the source.
    CloseWithItsButton(documents[0]->GetAnalysisWindow());
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(ControlPanelDialog::IsDisplayed());
    EXPECT_EQ(dialog->GetSourceManager(), nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Properties");
    EXPECT_EQ(EnabledSourceTools(), std::vector<int>{});
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
