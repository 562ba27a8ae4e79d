// Sources that wait for triggers, in the shell over the real driver on simulated boards, driven through the
// X server as a user drives them.
#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/ParamsListView.h"
#include "Acquisition/Widgets/SourceControlPanel.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/WindowFactory.h"
#include "WidgetsBase/wcuListView.h"
#include "support/BuildPaths.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ShellTest.h"
#include "tessacq_params.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <filesystem>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::CameraSource;
using Acquisition::CameraSourceCreationInfo;

/// The main frame and its documents over the real driver, on the boards that the case names.
class TriggeredSourceTest : public Testing::ShellTest {
protected:
    explicit TriggeredSourceTest(const std::vector<std::string>& boards) : ShellTest(boards) {}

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

    /// A source of the board at `driverIndex` on its first connector with `camFile`, in windows of its own;
    /// recorded in the user's settings, it also records its changes.
    static AnalysisDoc* OpenSource(int driverIndex, const std::string& camFile, bool record = false)
    {
        CameraSourceCreationInfo info;
        info.driverIndex_ = driverIndex;
        info.connector_ = info.RetrieveConnectorArray().at(0);
        info.camFile_ = camFile;
        const int before = AppInitializer::GetDocumentCount();
        WindowFactory::CreateWindows(info, record);
        EXPECT_TRUE(PumpUntil([&] { return AppInitializer::GetDocumentCount() > before; }))
            << info.errorText_;
        if (AppInitializer::GetDocumentCount() == before)
            return nullptr;
        return dynamic_cast<AnalysisDoc*>(AppInitializer::GetDocumentsList().GetLast()->GetData());
    }

    /// Clicks the category of that name on the Source page, and waits for the panel that it brings.
    static void ChooseCategory(Acquisition::Widgets::SourceControlPanel& page, const wxString& name)
    {
        wxTreeCtrl* tree = page.GetTree();
        wxTreeItemId item;
        ASSERT_TRUE(PumpUntil([&] {
            wxTreeItemIdValue cookie;
            for (item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
                 item = tree->GetNextChild(tree->GetRootItem(), cookie))
                if (tree->GetItemText(item) == name)
                    return true;
            return false;
        })) << "no category "
            << name;
        const wxWindow* before = page.GetListPanel() ? static_cast<wxWindow*>(page.GetListPanel())
                                                     : static_cast<wxWindow*>(page.GetGridPanel());
        wxRect row;
        ASSERT_TRUE(tree->GetBoundingRect(item, row, true));
        ClickAt(tree, row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
        ASSERT_TRUE(PumpUntil([&] {
            const wxWindow* now = page.GetListPanel() ? static_cast<wxWindow*>(page.GetListPanel())
                                                      : static_cast<wxWindow*>(page.GetGridPanel());
            return now && now != before;
        })) << name
            << " brought no panel";
    }

    /// View, Properties Dialog, unless it shows, with the focus; answers it.
    static Acquisition::Widgets::ControlPanelDialog* OpenProperties()
    {
        using Acquisition::Widgets::ControlPanelDialog;
        if (!ControlPanelDialog::IsDisplayed()) {
            ChooseFromMenu(1, "alt+v", {"Return"});
            EXPECT_TRUE(PumpUntil([] { return ControlPanelDialog::IsDisplayed(); }));
        }
        ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(nullptr);
        Focus(dialog);
        return dialog;
    }

    /// View, Properties Dialog, the expert view, and the category of that name, by clicks. Answers its list.
    static Acquisition::Widgets::ParamsListView* OpenExpertCategory(const wxString& name)
    {
        Acquisition::Widgets::ControlPanelDialog* dialog = OpenProperties();
        Acquisition::Widgets::SourceControlPanel* page = dialog->GetSourcePage();
        if (!page)
            return nullptr;
        ChooseCategory(*page, name);
        if (!page->GetListPanel()) {
            // The switch takes the category's panel away as it rebuilds the tree for the other view.
            auto* expert = Find<wxButton>(dialog, WidgetsBase::ControlPanelDialogBase::kViewSwitchId);
            ClickAt(expert, wxPoint(expert->GetSize().x / 2, expert->GetSize().y / 2));
            EXPECT_TRUE(PumpUntil([&] { return !page->GetGridPanel(); })) << "the view never switched";
            ChooseCategory(*page, name);
        }
        return page->GetListPanel();
    }

    /// View, Properties Dialog, the normal view, and the category of that name, by clicks.
    static Acquisition::Widgets::SourceControlPanel* OpenNormalCategory(const wxString& name)
    {
        Acquisition::Widgets::ControlPanelDialog* dialog = OpenProperties();
        Acquisition::Widgets::SourceControlPanel* page = dialog->GetSourcePage();
        if (!page)
            return nullptr;
        if (Acquisition::Widgets::SourceControlPanel::IsExpertView()) {
            auto* normal = Find<wxButton>(dialog, WidgetsBase::ControlPanelDialogBase::kViewSwitchId);
            ClickAt(normal, wxPoint(normal->GetSize().x / 2, normal->GetSize().y / 2));
            EXPECT_TRUE(PumpUntil([&] { return !Acquisition::Widgets::SourceControlPanel::IsExpertView(); }))
                << "the view never switched";
        }
        ChooseCategory(*page, name);
        return page;
    }

    /// The control of the parameter `name` in the page's grid, or null.
    static Acquisition::Widgets::TqControlInterface* ControlOf(Acquisition::Widgets::SourceControlPanel& page,
                                                               const wxString& name)
    {
        if (!page.GetGridPanel())
            return nullptr;
        for (Acquisition::Widgets::TqControlInterface* control : page.GetGridPanel()->m_controls)
            if (control->m_paramName == name)
                return control;
        return nullptr;
    }

    /// The row of the parameter `name` in the list, or -1.
    static long RowOf(Acquisition::Widgets::ParamsListView& view, const wxString& name)
    {
        for (long row = 0; row < view.GetList()->GetItemCount(); ++row)
            if (view.GetList()->GetItemText(row, 0) == name)
                return row;
        return -1;
    }

    /// Clicks the row of `name`, and answers the editor that it binds.
    static Acquisition::Widgets::TqControlInterface* EditorOf(Acquisition::Widgets::ParamsListView& view,
                                                              const wxString& name)
    {
        const long row = RowOf(view, name);
        wxRect place;
        // The list takes clicks once it is on the screen at its size.
        EXPECT_TRUE(PumpUntil([&] {
            return view.GetList()->IsShownOnScreen() && row >= 0 && view.GetList()->GetItemRect(row, place) &&
                   view.GetList()->GetClientRect().Contains(place.GetPosition() + wxPoint(1, 1));
        })) << name
            << " is not on the screen";
        if (row < 0)
            return nullptr;
        ClickAt(view.GetList(), place.GetPosition() + wxPoint(place.width / 4, place.height / 2));
        Acquisition::Widgets::TqControlInterface* editor = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            editor = view.GetCurrentEditor();
            return editor && editor->m_paramName == name;
        })) << name
            << " bound no editor";
        return editor;
    }

    /// Clicks the row of `name`, and answers the choices of the editor that it binds.
    static std::vector<std::string> ChoicesOf(Acquisition::Widgets::ParamsListView& view,
                                              const wxString& name)
    {
        auto* combo = dynamic_cast<Acquisition::Widgets::TqComboBox*>(EditorOf(view, name));
        EXPECT_NE(combo, nullptr) << name << " bound no choice";
        std::vector<std::string> choices;
        for (const wxString& choice : combo ? combo->GetStrings() : wxArrayString())
            choices.push_back(choice.utf8_string());
        return choices;
    }

    /// Picks `item` in the editor that the list shows now.
    static void Choose(Acquisition::Widgets::ParamsListView& view, const wxString& item)
    {
        auto* combo = dynamic_cast<Acquisition::Widgets::TqComboBox*>(view.GetCurrentEditor());
        ASSERT_NE(combo, nullptr);
        Choose(combo, item);
    }

    /// Picks `item` in `combo`: a click opens its list, and the arrow keys and Return choose in it, as a
    /// user chooses. A grid may build its controls anew for the choice, this one too.
    static void Choose(Acquisition::Widgets::TqComboBox* chosen, const wxString& item)
    {
        ASSERT_NE(chosen, nullptr);
        const wxWeakRef<Acquisition::Widgets::TqComboBox> combo(chosen);
        const int from = combo->GetSelection();
        const int to = combo->FindString(item, true);
        ASSERT_NE(to, wxNOT_FOUND) << item;
        const size_t before = OpenPopups();
        ClickAt(combo, wxPoint(combo->GetSize().x - combo->GetSize().y / 2, combo->GetSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return OpenPopups() > before; })) << "the list did not open";
        std::vector<std::string> keys{"key"};
        for (int step = from; step != to; step += to > from ? 1 : -1)
            keys.push_back(to > from ? "Down" : "Up");
        keys.push_back("Return");
        SendInput(keys);
        ASSERT_TRUE(PumpUntil([&] { return OpenPopups() <= before; }));
        EXPECT_TRUE(PumpUntil([&] { return !combo || combo->GetStringSelection() == item; }))
            << (combo ? combo->GetStringSelection() : wxString());
        Pump();
    }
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

class TriggerModesTest : public TriggeredSourceTest {
protected:
    TriggerModesTest() : TriggeredSourceTest({"kibbet4", "quelt3i"}) {}
};

TEST_F(TriggerModesTest, ABoardOffersTheModesThatItsLinesServeAndTheirSettingsWhenChosen)
{
    using testing::ElementsAre;
    StartShell();
    ASSERT_NE(OpenSource(0, "PAL.cam"), nullptr);
    Acquisition::Widgets::ParamsListView* list = OpenExpertCategory("Trigger Control");
    ASSERT_NE(list, nullptr);
    EXPECT_THAT(ChoicesOf(*list, "PhaseTrigMode"), ElementsAre("IMMEDIATE", "TIMER"))
        << "a Kibbet 4 has no lines";
    EXPECT_THAT(ChoicesOf(*list, "SeqTrigMode"), ElementsAre("IMMEDIATE"));
    Screenshot(list, "kibbet4-trigger-control");

    AnalysisDoc* quelt = OpenSource(1, "PAL.cam", true);
    ASSERT_NE(quelt, nullptr);
    list = OpenExpertCategory("Trigger Control");
    ASSERT_NE(list, nullptr);
    EXPECT_THAT(ChoicesOf(*list, "PhaseTrigMode"), ElementsAre("IMMEDIATE", "HARD", "COMBINED", "TIMER"));
    EXPECT_EQ(RowOf(*list, "TrigLine"), -1) << "no mode uses a line yet";

    // HARD, chosen in the editor: the line's settings show at once, and the mode stays chosen.
    Acquisition::Widgets::SourceControlPanel* page =
        Acquisition::Widgets::ControlPanelDialog::GetInstance(nullptr)->GetSourcePage();
    Choose(*list, "HARD");
    EXPECT_EQ(quelt->GetSource()->channel_.Get<std::string>(TQ_PhaseTrigMode), "HARD");
    EXPECT_TRUE(PumpUntil([&] { return RowOf(*list, "TrigLine") >= 0; })) << "TrigLine did not show";
    ASSERT_EQ(page->GetListPanel(), list);
    EXPECT_EQ(list->GetList()->GetFirstSelected(), RowOf(*list, "PhaseTrigMode"));
    ASSERT_NE(list->GetCurrentEditor(), nullptr);
    EXPECT_EQ(list->GetCurrentEditor()->m_paramName, "PhaseTrigMode");
    ASSERT_GE(RowOf(*list, "TrigLine"), 0);
    ASSERT_GE(RowOf(*list, "TrigEdge"), 0);
    EXPECT_EQ(list->GetList()->GetItemText(RowOf(*list, "TrigLine"), 1), "1");
    EXPECT_EQ(list->GetList()->GetItemTextColour(RowOf(*list, "TrigEdge")), *wxBLACK);
    // Its editor offers the board's five inputs.
    auto* line = dynamic_cast<Acquisition::Widgets::TqSliderAndSpinPanel*>(EditorOf(*list, "TrigLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::pair(line->GetSpinCtrl()->GetMin(), line->GetSpinCtrl()->GetMax()), std::pair(1, 5));
    EXPECT_EQ(line->GetSpinCtrl()->GetValue(), 1);
    Screenshot(list->GetParent(), "quelt3i-trigger-line");

    // Back to IMMEDIATE: the line's settings are no longer asked for, and go.
    ChoicesOf(*list, "PhaseTrigMode");
    Choose(*list, "IMMEDIATE");
    EXPECT_EQ(quelt->GetSource()->channel_.Get<std::string>(TQ_PhaseTrigMode), "IMMEDIATE");
    EXPECT_TRUE(PumpUntil([&] { return RowOf(*list, "TrigLine") < 0 && RowOf(*list, "TrigEdge") < 0; }))
        << "the line's settings stayed";
    ASSERT_EQ(page->GetListPanel(), list);
    EXPECT_EQ(list->GetList()->GetFirstSelected(), RowOf(*list, "PhaseTrigMode"));
    EXPECT_EQ(list->GetCurrentEditor()->m_paramName, "PhaseTrigMode");
    Screenshot(list->GetParent(), "quelt3i-trigger-immediate");
}

TEST_F(TriggerLineTest, TheGridShowsTheTimersPeriodWhileTheModeUsesIt)
{
    StartShell();
    AnalysisDoc* document = OpenSource(0, "PAL.cam", true);
    ASSERT_NE(document, nullptr);
    Acquisition::Widgets::SourceControlPanel* page = OpenNormalCategory("Trigger Control");
    ASSERT_NE(page, nullptr);
    const auto mode = [&] {
        return dynamic_cast<Acquisition::Widgets::TqComboBox*>(ControlOf(*page, "PhaseTrigMode"));
    };
    ASSERT_NE(mode(), nullptr);
    EXPECT_EQ(ControlOf(*page, "TimerPeriod_us"), nullptr) << "no timer runs yet";

    Choose(mode(), "TIMER");
    EXPECT_EQ(document->GetSource()->channel_.Get<std::string>(TQ_PhaseTrigMode), "TIMER");
    EXPECT_TRUE(PumpUntil([&] { return ControlOf(*page, "TimerPeriod_us") != nullptr; }))
        << "the period did not show";
    Screenshot(page, "quelt3i-grid-timer");

    Choose(mode(), "IMMEDIATE");
    EXPECT_EQ(document->GetSource()->channel_.Get<std::string>(TQ_PhaseTrigMode), "IMMEDIATE");
    EXPECT_TRUE(PumpUntil([&] { return ControlOf(*page, "TimerPeriod_us") == nullptr; }))
        << "the period stayed";

    // By the keyboard, each step is a change that builds the grid anew: the mode's control keeps the
    // focus, so that the next key goes on from there.
    mode()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == mode(); }));
    for (const char* next : {"HARD", "COMBINED", "TIMER"}) {
        SendInput({"key", "Down"});
        EXPECT_TRUE(PumpUntil([&] {
            return document->GetSource()->channel_.Get<std::string>(TQ_PhaseTrigMode) == next &&
                   wxWindow::FindFocus() == mode();
        })) << next
            << ": the mode is " << document->GetSource()->channel_.Get<std::string>(TQ_PhaseTrigMode)
            << ", the focus on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing");
    }
    EXPECT_TRUE(PumpUntil([&] { return ControlOf(*page, "TimerPeriod_us") != nullptr; }));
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

class RefusedStartTest : public TriggeredSourceTest {
protected:
    RefusedStartTest() : TriggeredSourceTest({"ombrel"}) {}
};

TEST_F(RefusedStartTest, TheMessageNamesTheTriggerLineThatTheBoardLacks)
{
    // A channel model of the current folder that offers a line, on a board without one.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Testing::BuildDirectory() / "tests/flawed-pellian-models");
    StartShell();
    AppInitializer::InitTessacqLogFile();
    AnalysisDoc* document = OpenSource(0, "PAL.cam");
    ASSERT_NE(document, nullptr);
    Acquisition::Widgets::ParamsListView* list = OpenExpertCategory("Trigger Control");
    ASSERT_NE(list, nullptr);
    ChoicesOf(*list, "SeqTrigMode");
    Choose(*list, "HARD");
    ASSERT_EQ(document->GetSource()->channel_.Get<std::string>(TQ_SeqTrigMode), "HARD");

    AnswerDialog(wxID_OK);
    ChooseSourceItem(ID_Source_SetActive);
    EXPECT_TRUE(PumpUntil([&] { return !ShownDialogs().empty(); }));
    std::filesystem::current_path(previous);
    ASSERT_FALSE(ShownDialogs().empty());
    const std::string shown = ShownDialogs().back().text;
    EXPECT_THAT(shown, testing::HasSubstr("Cannot set param \"ChannelState\""));
    EXPECT_THAT(shown, testing::HasSubstr("TrigLine 1 is no input line of its board"));
    EXPECT_FALSE(document->GetSource()->IsActive());
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
