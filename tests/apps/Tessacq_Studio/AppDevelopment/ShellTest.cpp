// The shell: menus, the main frame's rules and tiling, source windows, zoom, the update road, the
// window factory and the recently used sources.
#include "../ChooserWatch.h"
#include "Acquisition/CameraSource.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "AppDevelopment/Widgets/AnalysisCanvas.h"
#include "AppDevelopment/Widgets/AnalysisView.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/MenuBarFactory.h"
#include "AppDevelopment/Widgets/OpenChannelDLG.h"
#include "AppDevelopment/Widgets/SidebarPanel.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "AppDevelopment/WindowFactory.h"
#include "Environment/Configuration.h"
#include "ShellBench.h"
#include "Tools/Text.h"
#include "WidgetsBase/wcuListView.h"
#include "support/Files.h"
#include "tessacq_params.h"

#include <gmock/gmock.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <atomic>
#include <optional>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::DisplayType;
using Acquisition::DrawType;
using Environment::Configuration;
using testing::ElementsAre;
using testing::HasSubstr;

/// Items and separators of a menu, as "-" for a separator and the label otherwise.
std::vector<std::string> Labels(const wxMenu& menu)
{
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->IsSeparator() ? "-"
                                             : wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string());
    return labels;
}

class MenuBarFactoryTest : public Testing::GuiTest {};

TEST_F(MenuBarFactoryTest, MenusHoldTheirItemsInOrder)
{
    const std::unique_ptr<wxMenuBar> full(MenuBarFactory::CreateFullMenuBar());
    EXPECT_THAT(Labels(*full->GetMenu(0)),
                ElementsAre("New...", "Recent...", "-", "Set Active", "Set Idle", "Generate Trigger", "-",
                            "All Active", "All Idle", "-", "Save Image As", "-", "Exit"));
    EXPECT_EQ(full->GetMenuCount(), 5u);
    const std::unique_ptr<wxMenuBar> reduced(MenuBarFactory::CreateMainFrameMenuBar());
    EXPECT_THAT(Labels(*reduced->GetMenu(0)), ElementsAre("New...", "Recent...", "-", "Exit"));
    EXPECT_EQ(reduced->GetMenuCount(), 4u);

    const std::unique_ptr<wxMenu> luminance(MenuBarFactory::CreateDisplayTypeMenu({DisplayType::Luminance}));
    EXPECT_THAT(Labels(*luminance), ElementsAre("Luminance", "-", "Split Vertically", "Split Horizontally"));
    EXPECT_NE(luminance->FindItem(ID_View_DisplayTypeBase + DisplayType::Luminance), nullptr);

    const std::unique_ptr<wxMenu> all(MenuBarFactory::CreateSaveImageMenu(DrawType::GetValues()));
    EXPECT_THAT(Labels(*all), ElementsAre("Color...", "Luminance...", "-", "Red Plane...", "Green Plane...",
                                          "Blue Plane...", "-", "All..."));
    const std::unique_ptr<wxMenu> red(MenuBarFactory::CreateSaveImageMenu({DrawType::RedPlane}));
    EXPECT_THAT(Labels(*red), ElementsAre("-", "Red Plane...", "-", "All..."));
}

class ShellTest : public ShellBench {
protected:
    MainFrame* Main() { return AppInitializer::GetMainFrame(); }

    /// The enabled state of a tool after the frame's update handlers ran.
    bool ToolEnabled(int id)
    {
        Main()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return Main()->GetToolBar()->GetToolEnabled(id);
    }
};

TEST_F(ShellTest, WithoutSourcesOnlyNewIsEnabled)
{
    StartShell();
    EXPECT_TRUE(ToolEnabled(ID_Source_New));
    for (const int id : {ID_Source_Recent, ID_Source_SetActive, ID_Source_SetIdle, ID_Source_Trigger,
                         ID_Source_AllActive, ID_Source_AllIdle, ID_View_PropDialog, ID_View_PropSidebar,
                         ID_View_DisplayType, ID_View_Zoom, ID_View_ActualSize, ID_Window_Tile})
        EXPECT_FALSE(ToolEnabled(id)) << id;
    Screenshot(Main(), "main-frame");
}

TEST_F(ShellTest, ANewSourceOpensIdleInItsWindowAndIsRecorded)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    AnalysisWindow* window = document->GetAnalysisWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "PAL on QUELT2_1001 (VID1)");
    EXPECT_FALSE(document->IsActive());
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(3), "Size: 768,576");
    EXPECT_TRUE(window->IsSidebarDisplayed());
    EXPECT_FALSE(window->GetSidebar()->GetPanels().empty());
    EXPECT_TRUE(ToolEnabled(ID_Source_SetActive));
    EXPECT_TRUE(ToolEnabled(ID_Source_Recent));

    wxString name;
    bool isGroup = false, available = false, opened = false;
    ASSERT_TRUE(Settings().GetSourceInfo(0, name, isGroup, available, opened));
    EXPECT_EQ(std::tuple(name, isGroup, available, opened),
              std::tuple("PAL on QUELT2_1001 (VID1)", false, true, true));

    CloseShell();
    EXPECT_THAT(SettingsText(),
                HasSubstr(R"~(<source name="PAL on QUELT2_1001 (VID1)" type="CompositeVideo">)~"));
}

TEST_F(ShellTest, LiveFramesArriveAsOneUpdatePerTickAndFillTheStatusBar)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    document->SetActive();
    ASSERT_TRUE(document->IsActive());

    int updates = 0;
    document->GetAnalysisWindow()->Bind(wxEventTypeTag<wxCommandEvent>(KWT_EVT_UPDATE),
                                        [&](wxCommandEvent& event) {
                                            ++updates;
                                            event.Skip();
                                        });
    // Notifications that come between two ticks make one event.
    document->Update(nullptr);
    document->Update(nullptr);
    document->Update(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return updates > 0; }));
    Pump();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(document->IsUpdatePending());

    DeliverFrame(document);
    DeliverFrame(document);
    EXPECT_TRUE(PumpUntil(
        [&] { return document->GetAnalysisWindow()->GetStatusBar()->GetStatusText(1).EndsWith("acq/s"); }));
    Screenshot(document->GetAnalysisWindow(), "live-source");
    document->SetIdle();
}

TEST_F(ShellTest, ZoomRunsFromOneSixteenthToTwiceAndStopsAtBothEnds)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    AnalysisView* view = document->GetAnalysisView();
    std::vector<std::string> texts;
    for (int step = 0; step < 5; ++step)
        view->Zoom({100, 100}, false);
    texts.push_back(view->GetZoomInfo().utf8_string());
    for (int step = 0; step < 6; ++step) {
        view->Zoom({100, 100}, true);
        texts.push_back(view->GetZoomInfo().utf8_string());
    }
    EXPECT_THAT(texts, ElementsAre("1:16", "1:8", "1:4", "1:2", "1:1", "2:1", "2:1"));
    EXPECT_EQ(view->GetZoomLevel(), AnalysisView::kMaxZoomLevel);
    EXPECT_EQ(document->GetAnalysisWindow()->GetZones().begin()->second->GetVirtualSize(),
              wxSize(1536, 1152));
}

TEST_F(ShellTest, TilingFiveWindowsMakesThreeColumnsAndTwoRows)
{
    StartShell();
    Main()->SetSize(50, 50, 1180, 874);
    for (int k = 0; k < 5; ++k)
        ASSERT_NE(AppInitializer::CreateDocument(), nullptr);
    Main()->TileWindows();
    std::vector<wxRect> rects;
    for (AnalysisDoc* document : Documents())
        rects.push_back(document->GetAnalysisWindow()->GetRect());
    EXPECT_THAT(rects,
                ElementsAre(wxRect(60, 130, 380, 367), wxRect(450, 130, 380, 367), wxRect(840, 130, 380, 367),
                            wxRect(60, 527, 380, 367), wxRect(450, 527, 380, 367)));
}

TEST_F(ShellTest, PlanarColourShowsFourZonesThatScrollTogetherAndSavesEachPlane)
{
    StartShell();
    auto info = VideoCamera();
    info.colorFormat_ = "RGB24PL";
    AnalysisDoc* document = OpenNewSource(info);
    ASSERT_NE(document, nullptr);
    AnalysisView* view = document->GetAnalysisView();
    view->UpdateDisplayArea(DisplayType::ColorAndPlanes);

    AnalysisWindow* window = document->GetAnalysisWindow();
    ASSERT_EQ(window->GetZones().size(), 4u);
    Pump();
    auto at = [&](DrawType::Type type) {
        return window->ScreenToClient(window->GetZones().at(type)->GetScreenPosition());
    };
    EXPECT_LT(at(DrawType::Color).x, at(DrawType::RedPlane).x);
    EXPECT_EQ(at(DrawType::Color).y, at(DrawType::RedPlane).y);
    EXPECT_LT(at(DrawType::Color).y, at(DrawType::GreenPlane).y);
    EXPECT_EQ(at(DrawType::GreenPlane).y, at(DrawType::BluePlane).y);
    EXPECT_LT(at(DrawType::GreenPlane).x, at(DrawType::BluePlane).x);

    window->GetZones().at(DrawType::GreenPlane)->Scroll(40, 30);
    window->ScrollZones(40, 30, window->GetZones().at(DrawType::GreenPlane));
    for (const auto& [type, zone] : window->GetZones())
        EXPECT_EQ(zone->GetViewStart(), wxPoint(40, 30)) << type;

    document->SetActive();
    DeliverFrame(document, 3, 1);
    document->SetIdle();
    ASSERT_TRUE(PumpUntil([&] { return document->GetSourceManager()->IsImageSavable(); }));
    std::optional<Testing::ChooserWatch> watch;
    OperateDialog([&](wxDialog& dialog) {
        watch.emplace(dialog);
        auto& files = dynamic_cast<wxFileDialog&>(dialog);
        // Unshown, the dialog answers the name alone, so the folder is the working one.
        files.SetFilename("capture");
        files.SetFilterIndex(0);
        files.EndModal(wxID_OK);
    });
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(root_.Path());
    wxCommandEvent save(wxEVT_MENU, ID_Source_SaveAllImages);
    document->ProcessEvent(save);
    std::filesystem::current_path(workingFolder);
    for (const char* name : {"capture - Color.bmp", "capture - Red Plane.bmp", "capture - Green Plane.bmp",
                             "capture - Blue Plane.bmp"})
        EXPECT_TRUE(std::filesystem::exists(root_.Path() / name)) << name;
    // The chooser looks at the name that it was given a moment later, and must still be there then.
    ASSERT_TRUE(watch);
    EXPECT_TRUE(PumpUntil([&] { return watch->gone; }));
    EXPECT_FALSE(watch->leftWork);
}

TEST_F(ShellTest, AMosaicBindsEachWindowToTheElementOfItsConnector)
{
    StartShell();
    driver_->OnSet(TQ_Connector, [this](TqHandle channel) {
        if (driver_->PeekText(channel, TQ_Connector) == "VID2")
            driver_->Refuse({.function = "TqSetParam", .instance = channel, .id = TQ_CamFile});
    });
    auto info = VideoCamera();
    info.allConnectors_ = true;
    AnswerDialog(wxID_OK); // the failure of VID2
    WindowFactory::CreateWindows(info, true);
    Pump();
    ASSERT_EQ(Documents().size(), 3u);

    std::vector<std::string> members;
    for (int member = 0; auto* element = Settings().RetrieveSourceNode(0, member); ++member) {
        wxString name, state;
        Acquisition::ElementNode::GetAttributeValue(element, "name", name);
        Acquisition::ElementNode::GetAttributeValue(element, "state", state);
        members.push_back((name + " " + state).utf8_string());
    }
    EXPECT_THAT(members, ElementsAre("PAL on QUELT2_1001 (VID1) opened", "PAL on QUELT2_1001 (VID2) ",
                                     "PAL on QUELT2_1001 (VID3) opened", "PAL on QUELT2_1001 (VID4) opened"));
    wxString group;
    Acquisition::ElementNode::GetAttributeValue(Settings().RetrieveSourceNode(0, -1), "name", group);
    EXPECT_EQ(group, "PAL on QUELT2_1001 (MOSAIC)");

    // A change in the VID3 window is recorded in the VID3 element.
    AnalysisDoc* third = Documents()[1];
    ASSERT_EQ(third->GetName(), "PAL on QUELT2_1001 (VID3)");
    Acquisition::SourceNode* node = third->GetSourceManager()->GetSourceNode();
    EXPECT_EQ(node->GetSourceElement(), Settings().RetrieveSourceNode(0, 2));
}

TEST_F(ShellTest, RecentSourcesRefuseAnOpenedSourceAndAMissingBoard)
{
    StartShell();
    ASSERT_NE(OpenNewSource(VideoCamera()), nullptr);
    // A second entry on a board that is not installed.
    Settings().InsertSource(static_cast<Acquisition::ElementNode::Element*>(
                                Settings().RetrieveSourceNode(0, -1)->getParentNode()),
                            &Documents()[0]->GetSource()->channel_, false, false, "VID2");
    Acquisition::ElementNode::Element* missing = Settings().RetrieveSourceNode(1, 0);
    ASSERT_NE(missing, nullptr);
    Acquisition::ElementNode::Element* config = nullptr;
    Acquisition::ElementNode::RetrieveElementNode(missing, config, "config", 0);
    config->getFirstElementChild()->getFirstChild()->setNodeValue(u"ELSEWHERE_1");

    OpenChannelDLG dialog(Main(), wxID_ANY, "Recently Used Image Sources");
    ASSERT_EQ(dialog.GetList()->GetItemCount(), 2);
    AnswerDialog(wxID_OK);
    dialog.ItemActivated();
    dialog.GetList()->Select(1);
    AnswerDialog(wxID_OK);
    dialog.ItemActivated();
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[0].text, "This source is already opened !");
    EXPECT_EQ(ShownDialogs()[1].text,
              "The board corresponding to this source is not present in the computer !");

    // A name edited in place is stored; an empty one is refused.
    wxListEvent rename(wxEVT_LIST_END_LABEL_EDIT, dialog.GetList()->GetId());
    rename.m_itemIndex = 1;
    rename.m_item.SetText("Spare");
    dialog.GetList()->GetEventHandler()->ProcessEvent(rename);
    EXPECT_TRUE(rename.IsAllowed());
    wxString name;
    bool isGroup = false, available = false, opened = false;
    Settings().GetSourceInfo(1, name, isGroup, available, opened);
    EXPECT_EQ(name, "Spare");
    wxListEvent empty(wxEVT_LIST_END_LABEL_EDIT, dialog.GetList()->GetId());
    empty.m_itemIndex = 1;
    dialog.GetList()->GetEventHandler()->ProcessEvent(empty);
    EXPECT_FALSE(empty.IsAllowed());
}

TEST_F(ShellTest, ClosingTheMainFrameClosesLiveSourcesAndWritesTheSettings)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    document->SetActive();
    DeliverFrame(document);
    CloseShell();
    EXPECT_TRUE(Documents().empty());
    EXPECT_THAT(SettingsText(), HasSubstr("PAL on QUELT2_1001 (VID1)"));
    EXPECT_THAT(SettingsText(), testing::Not(HasSubstr("opened")));
}

TEST_F(ShellTest, AVideoSourceThatLosesItsSignalSaysSoAndResumesByItself)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    document->SetActive();
    DeliverFrame(document);
    const TqHandle channel = document->GetSource()->channel_.GetHandle();
    driver_->Signal(channel, TQ_SIG_ACQUISITION_FAILURE);
    driver_->WaitForCallbacks();
    AnalysisWindow* window = document->GetAnalysisWindow();
    ASSERT_TRUE(PumpUntil([&] { return document->GetRestartTimer().IsRunning(); }));
    EXPECT_TRUE(PumpUntil([&] { return window->GetStatusBar()->GetStatusText(2) == "ACQUISITION FAILURE"; }));

    // The zone shows the status in red on white at its top left.
    AnalysisCanvas* zone = window->GetZones().begin()->second;
    EXPECT_TRUE(PumpUntil([&] {
        const wxImage picture = Capture(zone);
        for (int y = 10; y < 60; ++y)
            for (int x = 20; x < 150; ++x)
                if (ColourAt(picture, x, y) == *wxRED)
                    return true;
        return false;
    }));

    // Once the channel has stopped, the timer sets it active again, and stops.
    driver_->EndActivity(channel);
    EXPECT_TRUE(PumpUntil([&] { return !document->GetRestartTimer().IsRunning(); }));
    EXPECT_TRUE(document->IsActive());
    DeliverFrame(document);
    EXPECT_EQ(document->GetSource()->status_, Acquisition::SourceStatus::OK);
    document->SetIdle();
}

TEST_F(ShellTest, AFailedFrameGrabberSourceIsRebuiltWithItsSavedValuesUnderAnOpenPage)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(AreaCamera());
    ASSERT_NE(document, nullptr);
    Acquisition::SourceManager* manager = document->GetSourceManager();
    // A value that the user changed, to be replayed by the rebuild.
    Acquisition::ElementNode::Element* parameters = nullptr;
    Acquisition::ElementNode::RetrieveElementNode(manager->GetSourceNode()->GetSourceElement(), parameters,
                                                  "parameters", 0);
    Settings().InsertParamNode(parameters, TQ_LUT_Contrast, "LUT_Contrast", "2.5");

    wxCommandEvent properties(wxEVT_MENU, ID_View_PropDialog);
    document->ProcessEvent(properties);
    auto* dialog = Acquisition::Widgets::ControlPanelDialog::GetInstance(nullptr);
    ASSERT_TRUE(dialog->IsShown());
    for (long entry = 0; entry < dialog->GetPageList()->GetItemCount(); ++entry)
        if (dialog->GetPageList()->GetItemText(entry) == "Lookup Table")
            dialog->GetPageList()->Select(entry);
    Pump();
    ASSERT_NE(dialog->GetLookupTablePage(), nullptr);

    document->SetActive();
    const TqHandle before = document->GetSource()->channel_.GetHandle();
    driver_->Signal(before, TQ_SIG_ACQUISITION_FAILURE);
    driver_->WaitForCallbacks();
    ASSERT_TRUE(PumpUntil([&] { return document->GetSource()->channel_.GetHandle() != before; }));
    Pump();
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(dialog->GetSourceManager(), manager);
    EXPECT_DOUBLE_EQ(driver_->PeekFloat(document->GetSource()->channel_.GetHandle(), TQ_LUT_Contrast), 2.5);
}

TEST_F(ShellTest, AFrameGrabberSourceThatCannotBeRebuiltClosesItsWindowAndDocument)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(AreaCamera());
    ASSERT_NE(document, nullptr);
    wxWeakRef<AnalysisWindow> window(document->GetAnalysisWindow());
    document->SetActive();
    driver_->Refuse({.function = "TqCreate"});
    AnswerDialog(wxID_OK);
    driver_->Signal(document->GetSource()->channel_.GetHandle(), TQ_SIG_ACQUISITION_FAILURE);
    driver_->WaitForCallbacks();

    EXPECT_TRUE(PumpUntil([&] { return Documents().empty() && !window; }));
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_THAT(ShownDialogs()[0].text,
                HasSubstr("The source could not be recreated. The window will be closed."));
    driver_->ClearRefusals();
}

TEST_F(ShellTest, TheSearchAreaOfContinuousWhiteBalanceIsDrawnOverAnIdleImage)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(AreaCamera());
    ASSERT_NE(document, nullptr);
    const TqHandle channel = document->GetSource()->channel_.GetHandle();
    driver_->Poke(channel, TQ_WBO_Mode, TQ_WBO_Mode_CONTINUOUS);
    document->SetActive();
    DeliverFrame(document, 1, driver_->PeekInteger(channel, TQ_ColorFormat) == TQ_ColorFormat_Y8 ? 1 : 3);
    document->SetIdle();
    ASSERT_TRUE(PumpUntil([&] { return document->GetSourceManager()->IsImageSavable(); }));

    // The area is drawn while the sidebar's white-balance fold is open.
    AnalysisWindow* window = document->GetAnalysisWindow();
    BroadcastingFoldPanelBar* folds = window->GetSidebar()->GetFoldBar();
    ASSERT_EQ(folds->GetCount(), 2u);
    folds->GetFoldPanel(1)->Expand();
    EXPECT_TRUE(window->IsWhiteBalanceDisplayed());
    document->GetAnalysisView()->RefreshWindow(false, false);
    AnalysisCanvas* zone = window->GetZones().begin()->second;
    EXPECT_TRUE(PumpUntil([&] {
        const wxImage picture = Capture(zone);
        for (int y = 0; y < picture.GetHeight(); y += 2)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (ColourAt(picture, x, y) == wxColour(255, 0, 255))
                    return true;
        return false;
    }));
    Screenshot(window, "white-balance-area");

    // A drag inside the frame moves it: the channel takes the new origin, and the whole drag is one
    // record of the four values in the saved source.
    const auto send = [zone](wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetEventObject(zone);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type != wxEVT_LEFT_UP;
        zone->ProcessWindowEvent(event);
    };
    send(wxEVT_ENTER_WINDOW, 128, 64);
    send(wxEVT_LEFT_DOWN, 128, 64);
    ASSERT_TRUE(document->GetAnalysisView()->IsDragging());
    send(wxEVT_MOTION, 150, 80);
    send(wxEVT_MOTION, 178, 94);
    send(wxEVT_LEFT_UP, 178, 94);
    EXPECT_FALSE(document->GetAnalysisView()->IsDragging());
    EXPECT_EQ(
        std::tuple(driver_->PeekInteger(channel, TQ_WBO_OrgX), driver_->PeekInteger(channel, TQ_WBO_OrgY),
                   driver_->PeekInteger(channel, TQ_WBO_Width), driver_->PeekInteger(channel, TQ_WBO_Height)),
        std::tuple(50, 30, 256, 128));
    Acquisition::ElementNode::Element* parameters = nullptr;
    ASSERT_TRUE(Acquisition::ElementNode::RetrieveElementNode(
        document->GetSourceManager()->GetSourceNode()->GetSourceElement(), parameters, "parameters", 0));
    std::vector<std::string> records;
    for (auto* param = parameters->getFirstElementChild(); param; param = param->getNextElementSibling()) {
        wxString name, value;
        Acquisition::ElementNode::GetAttributeValue(param, "name", name);
        Acquisition::ElementNode::GetTextValue(param, value);
        records.push_back((name + "=" + value).utf8_string());
    }
    EXPECT_THAT(records, testing::UnorderedElementsAre("WBO_OrgX=50", "WBO_OrgY=30", "WBO_Width=256",
                                                       "WBO_Height=128"));

    // The frame is drawn where it now stands, and no longer along the image's left edge.
    const auto magentaInColumn = [&](const wxImage& picture, int x) {
        for (int y = 40; y < 120; ++y)
            if (ColourAt(picture, x, y) == wxColour(255, 0, 255))
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil([&] {
        const wxImage picture = Capture(zone);
        return magentaInColumn(picture, 50) && !magentaInColumn(picture, 0);
    }));
    Screenshot(window, "white-balance-area-moved");
}

class CommandLineTest : public Testing::GuiTest {};

TEST_F(CommandLineTest, SwitchesFollowTheToolkitsRules)
{
    struct Case {
        std::vector<const char*> arguments;
        bool accepted;
        bool version, privateUsage, testServer;
        const char* projectFile;
    };
    const Case cases[] = {
        {{"-v"}, true, true, false, false, ""},
        {{"--version", "--tamsel"}, true, true, true, false, ""},
        {{"--tamsel", "--test-server"}, true, false, true, true, ""},
        {{"--tamsel", "--bogus"}, false, false, false, false, ""},
        {{"saved.zsp"}, true, false, false, false, "saved.zsp"},
        {{"one.zsp", "two.zsp"}, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<wxString> texts{"TessacqStudio"};
        texts.insert(texts.end(), c.arguments.begin(), c.arguments.end());
        std::vector<wxChar*> argv;
        for (wxString& text : texts)
            argv.push_back(const_cast<wxChar*>(static_cast<const wxChar*>(text.wc_str())));
        AppInitializer::CommandLine line;
        const std::string label = c.arguments.front();
        EXPECT_EQ(AppInitializer::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line),
                  c.accepted)
            << label;
        if (!c.accepted)
            continue;
        EXPECT_EQ(
            std::tuple(line.version, line.privateUsage, line.testServer, line.projectFile.utf8_string()),
            std::tuple(c.version, c.privateUsage, c.testServer, std::string(c.projectFile)))
            << label;
    }
}

TEST_F(ShellTest, TheDriverLogGoesToTheBinFolderOfTheInstallation)
{
    const auto errorLog = [this] { return driver_->PeekText(TQ_CONFIGURATION, TQ_ErrorLog); };
    root_.WriteConfiguration("[PARAMETERS]\nCAMERAS=/cameras\n");
    Configuration::DeleteInstances();
    AppInitializer::InitTessacqLogFile();
    EXPECT_EQ(errorLog(), "");

    root_.WriteConfiguration("[PARAMETERS]\nINSTALLDIR=/opt/tessacq\n");
    Configuration::DeleteInstances();
    AppInitializer::InitTessacqLogFile();
    EXPECT_EQ(errorLog(), "/opt/tessacq/bin/Tessacq.log");
}

TEST_F(ShellTest, TwoZonesStandSideBySideOrOneAboveTheOther)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    AnalysisWindow* window = document->GetAnalysisWindow();
    const auto checked = [&](int id) {
        wxUpdateUIEvent update(id);
        document->ProcessEvent(update);
        return std::pair(update.GetEnabled(), update.GetChecked());
    };
    const auto split = [&](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        document->ProcessEvent(command);
        Pump();
    };
    const auto at = [&](DrawType::Type type) {
        return window->ScreenToClient(window->GetZones().at(type)->GetScreenPosition());
    };

    // One zone: nothing to split.
    EXPECT_FALSE(checked(ID_View_SplitVertical).first);
    split(ID_View_SplitHorizontal);
    EXPECT_TRUE(window->IsSplitVertically());

    document->GetAnalysisView()->UpdateDisplayArea(DisplayType::ColorAndLuminance);
    ASSERT_EQ(window->GetZones().size(), 2u);
    Pump();
    EXPECT_EQ(checked(ID_View_SplitVertical), std::pair(true, true));
    EXPECT_EQ(checked(ID_View_SplitHorizontal), std::pair(true, false));
    EXPECT_LT(at(DrawType::Color).x, at(DrawType::Luminance).x);
    EXPECT_EQ(at(DrawType::Color).y, at(DrawType::Luminance).y);

    split(ID_View_SplitHorizontal);
    EXPECT_FALSE(window->IsSplitVertically());
    EXPECT_EQ(checked(ID_View_SplitHorizontal), std::pair(true, true));
    EXPECT_LT(at(DrawType::Color).y, at(DrawType::Luminance).y);
    EXPECT_EQ(at(DrawType::Color).x, at(DrawType::Luminance).x);
}

TEST_F(ShellTest, NewWindowsCascadeAndAWindowFitsAroundItsImage)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    AnalysisWindow* window = document->GetAnalysisWindow();
    ASSERT_FALSE(window->IsMaximized());
    window->ResizeWindow(200, 150);
    EXPECT_EQ(window->GetSize(), wxSize(200 + window->RetrieveSidebarWidth() + 14, 150 + 61));

    // Too large for the main frame: at its origin, as large as its client area.
    window->ResizeWindow(5000, 5000);
    const wxSize client = Main()->GetClientSize();
    const wxPoint origin = Main()->GetClientAreaOrigin();
    EXPECT_EQ(window->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(window->GetSize(), wxSize(client.x - origin.x, client.y - origin.y));
    EXPECT_EQ(window->GetZones().begin()->second->GetVirtualSize(), wxSize(5000, 5000));

    // The windows after the first: four steps of 20 pixels, the next four 80 pixels to the right, and
    // then it starts again.
    const wxPoint offsets[] = {{50, 100},  {70, 120},  {90, 140},  {110, 80},
                               {130, 100}, {150, 120}, {170, 140}, {30, 80}};
    const wxPoint frame = Main()->GetPosition();
    for (const wxPoint& offset : offsets) {
        AnalysisDoc* next = AppInitializer::CreateDocument();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetAnalysisWindow()->GetPosition() - frame, offset);
    }
}

TEST_F(ShellTest, OpeningTheWhiteBalanceFoldTellsEachObserverOnce)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(AreaCamera());
    ASSERT_NE(document, nullptr);
    SidebarPanel* sidebar = document->GetAnalysisWindow()->GetSidebar();

    struct Counter : Tools::Observer {
        virtual ~Counter() = default;
        void Update(Tools::Broadcaster*) override {}
        void Update(Tools::Broadcaster*, Tools::UpdateType::Type type) override
        {
            refreshes += type == Tools::UpdateType::Refresh;
        }
        int refreshes = 0;
    } counter;
    sidebar->AddObserverToFoldPanelBar(&counter);
    sidebar->AddObserverToFoldPanelBar(&counter);

    FoldPanelItem* fold = sidebar->GetFoldBar()->GetFoldPanel(1);
    const auto pressCaption = [fold] {
        for (wxWindow* child : fold->GetChildren())
            if (child != fold->GetContent()) {
                wxMouseEvent press(wxEVT_LEFT_DOWN);
                press.SetEventObject(child);
                child->ProcessWindowEvent(press);
                return;
            }
    };
    EXPECT_FALSE(sidebar->IsWhiteBalanceExpanded());
    pressCaption();
    EXPECT_TRUE(sidebar->IsWhiteBalanceExpanded());
    EXPECT_EQ(counter.refreshes, 1);
    pressCaption();
    EXPECT_FALSE(sidebar->IsWhiteBalanceExpanded());
    EXPECT_EQ(counter.refreshes, 2);
    sidebar->GetFoldBar()->RemoveObserver(&counter);
}

TEST_F(ShellTest, RecentSourcesAreDeletedAndRenamedFromTheirMenu)
{
    StartShell();
    for (const char* connector : {"VID1", "VID2", "VID3"})
        ASSERT_NE(OpenNewSource(VideoCamera(connector)), nullptr);
    AppInitializer::GetDocManager()->Clear(true);
    Pump();

    OpenChannelDLG dialog(Main(), wxID_ANY, "Recently Used Image Sources");
    WidgetsBase::wcuListView* list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        dialog.ProcessWindowEvent(event);
    };
    const auto entryName = [&](int entry) {
        wxString name;
        bool isGroup = false, available = false, opened = false;
        return Settings().GetSourceInfo(entry, name, isGroup, available, opened) ? name.utf8_string()
                                                                                 : std::string("(none)");
    };

    list->Select(1);
    command(ID_Recent_Delete);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1), "PAL on QUELT2_1001 (VID3)");
    EXPECT_EQ(entryName(1), "PAL on QUELT2_1001 (VID3)");

    list->Select(1);
    OperateDialog([](wxDialog& box) {
        dynamic_cast<wxTextEntryDialog&>(box).SetValue("Spare");
        box.EndModal(wxID_OK);
    });
    command(ID_Recent_Rename);
    EXPECT_EQ(list->GetItemText(1), "Spare");
    EXPECT_EQ(entryName(1), "Spare");

    // Cancel answers an empty name, which changes nothing.
    AnswerDialog(wxID_CANCEL);
    command(ID_Recent_Rename);
    EXPECT_EQ(entryName(1), "Spare");
    EXPECT_EQ(entryName(0), "PAL on QUELT2_1001 (VID1)");
}

TEST_F(ShellTest, TheTriggerCommandFiresOnlyInASoftwareTriggerMode)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(AreaCamera());
    ASSERT_NE(document, nullptr);
    const TqHandle channel = document->GetSource()->channel_.GetHandle();
    std::atomic<int> fired = 0;
    driver_->OnSet(TQ_ForceTrig, [&fired](TqHandle) { ++fired; });
    for (const auto& [mode, fires] :
         {std::pair(TQ_TrigMode_IMMEDIATE, false), std::pair(TQ_TrigMode_SOFT, true),
          std::pair(TQ_TrigMode_COMBINED, true)}) {
        driver_->Poke(channel, TQ_TrigMode, mode);
        // A frame grabber's idle channel is free: it gets its grabber back on a thread of its own.
        document->SetActive();
        ASSERT_TRUE(PumpUntil([&] { return document->IsActive(); }));
        EXPECT_EQ(ToolEnabled(ID_Source_Trigger), fires) << mode;
        const int before = fired;
        wxCommandEvent trigger(wxEVT_MENU, ID_Source_Trigger);
        document->ProcessEvent(trigger);
        EXPECT_EQ(fired - before, fires ? 1 : 0) << mode;
        document->SetIdle();
    }
    EXPECT_FALSE(ToolEnabled(ID_Source_Trigger)) << "an idle source takes no trigger";
}

TEST_F(ShellTest, DisplayTypeAndSidebarCommandsFollowTheWindow)
{
    StartShell();
    auto planar = VideoCamera();
    planar.colorFormat_ = "RGB24PL";
    AnalysisDoc* document = OpenNewSource(planar);
    ASSERT_NE(document, nullptr);
    AnalysisWindow* window = document->GetAnalysisWindow();
    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        document->ProcessEvent(event);
        Pump();
    };
    // "E" for an enabled item, "C" for a checked one, "-" for a disabled one, by display type.
    const auto items = [&] {
        std::string marks;
        for (const DisplayType::Type type : DisplayType::GetValues()) {
            wxUpdateUIEvent update(ID_View_DisplayTypeBase + type);
            update.Check(false);
            document->ProcessEvent(update);
            marks += !update.GetEnabled() ? '-' : update.GetChecked() ? 'C' : 'E';
        }
        return marks;
    };
    const Acquisition::DisplayManager& display = *document->GetSourceManager()->GetDisplayManager();
    const std::vector<DisplayType::Type> offered = display.GetDisplayTypes();
    ASSERT_GT(offered.size(), 1u);
    const auto marks = [&](DisplayType::Type current) {
        std::string expected;
        for (const DisplayType::Type type : DisplayType::GetValues())
            expected += std::ranges::count(offered, type) == 0 ? '-' : type == current ? 'C' : 'E';
        return expected;
    };
    EXPECT_EQ(items(), marks(display.GetDefaultDisplayType()));
    const DisplayType::Type other =
        offered.front() != display.GetDefaultDisplayType() ? offered.front() : offered.back();
    command(ID_View_DisplayTypeBase + other);
    EXPECT_EQ(window->GetDisplayType(), other);
    EXPECT_EQ(window->GetZones().size(), Acquisition::DisplayManager::GetDrawTypes(other).size());
    EXPECT_EQ(items(), marks(other));

    ASSERT_TRUE(window->IsSidebarDisplayed());
    command(ID_View_PropSidebar);
    EXPECT_FALSE(window->IsSidebarDisplayed());
    EXPECT_FALSE(window->IsWhiteBalanceDisplayed());
    command(ID_View_PropSidebar);
    EXPECT_TRUE(window->IsSidebarDisplayed());
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
