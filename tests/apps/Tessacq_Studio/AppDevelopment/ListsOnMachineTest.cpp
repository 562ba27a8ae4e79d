// What the studio's lists and dialogs offer on the real driver over simulated boards, and what they say
// when they have nothing to offer, driven through the X server as a user drives them.
#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/BoardSetupDialog.h"
#include "Acquisition/Widgets/CameraSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/InputOutputPanel.h"
#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/SourceControlPanel.h"
#include "Acquisition/Widgets/StdCameraSelectionPage.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "AppDevelopment/Widgets/AnalysisCanvas.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/Pictures.h"
#include "AppDevelopment/WindowFactory.h"
#include "Environment/UserSettingsFile.h"
#include "WidgetsBase/SliderAndSpinPanel.h"
#include "WidgetsBase/wcuListView.h"
#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "support/studio/ShellTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include <tessacq_params.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Acquisition::SystemConfig;
using Acquisition::Widgets::BoardSetupDialog;
using Acquisition::Widgets::ChannelCreationWZ;
using Acquisition::Widgets::ControlPanelDialog;
using Acquisition::Widgets::InputOuputControlDLG;
using Environment::UserSettingsFile;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr int kStatusTextField = 2;

/// The main frame over the real driver on the simulated boards that a test names.
class ListsOnMachineTest : public Testing::ShellTest {
protected:
    explicit ListsOnMachineTest(const std::vector<std::string>& boards = {"quelt2"}) : ShellTest(boards) {}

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

    /// Source, New..., a standard camera in its first format on the first board, and Finish. Answers the
    /// new source's document.
    AnalysisDoc* NewVideoSource()
    {
        InWizard([](ChannelCreationWZ& wizard) {
            SendInput({"key", "Down", "Down", "alt+n"});
            if (!TurnsTo(wizard, wizard.m_stdCameraSelectionPage))
                return;
            SendInput({"key", "alt+n"});
            if (!TurnsTo(wizard, wizard.m_boardSelectionPage))
                return;
            SendInput({"key", "alt+f"});
            (void)PumpUntil([&] { return !wizard.IsShown(); });
        });
        EXPECT_TRUE(PumpUntil([] { return !Documents().empty(); }));
        Pump();
        return Documents().empty() ? nullptr : Documents().back();
    }

    /// View, Properties Dialog, with the focus; answers its Source page, or null.
    static Acquisition::Widgets::SourceControlPanel* OpenSourcePage()
    {
        ChooseFromMenu(1, "alt+v", {"Return"});
        if (!PumpUntil([] { return ControlPanelDialog::IsDisplayed(); }))
            return nullptr;
        ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(nullptr);
        Focus(dialog);
        return dialog->GetSourcePage();
    }

    /// View, Properties Dialog, and its Source page at the category of that name.
    static Acquisition::Widgets::MultiGridControlsPanel* OpenCategory(const wxString& name)
    {
        Acquisition::Widgets::SourceControlPanel* page = OpenSourcePage();
        if (!page)
            return nullptr;
        wxTreeCtrl* tree = page->GetTree();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            wxRect row;
            if (tree->GetItemText(item) != name || !tree->GetBoundingRect(item, row, true))
                continue;
            ClickAt(tree, row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
            if (PumpUntil([&] { return page->GetGridPanel() != nullptr; }))
                return page->GetGridPanel();
        }
        return nullptr;
    }

    /// The Source page's category that holds the control of parameter `name`; empty when none does.
    static wxWindow* FindControl(const wxString& name)
    {
        Acquisition::Widgets::SourceControlPanel* page = OpenSourcePage();
        if (!page)
            return nullptr;
        wxTreeCtrl* tree = page->GetTree();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            wxRect row;
            if (!tree->GetBoundingRect(item, row, true))
                continue;
            ClickAt(tree, row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
            if (!PumpUntil([&] { return tree->GetSelection() == item && page->GetGridPanel(); }))
                continue;
            Pump();
            if (wxWindow* control = ControlOf(*page->GetGridPanel(), name))
                return control;
        }
        return nullptr;
    }

    static wxWindow* ControlOf(const Acquisition::Widgets::MultiGridControlsPanel& grid, const wxString& name)
    {
        for (Acquisition::Widgets::TqControlInterface* control : grid.m_controls)
            if (control->m_paramName == name)
                return dynamic_cast<wxWindow*>(control);
        return nullptr;
    }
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

// ---- A renamed board ----

class RenamedBoardTest : public ListsOnMachineTest {};

TEST_F(RenamedBoardTest, EveryListShowsTheNewName)
{
    StartShell();
    // Tools, Input/Output Control, then Tools, Board Information.
    ChooseFromMenu(2, "alt+t", {"Down", "Return"});
    ASSERT_TRUE(PumpUntil([] { return InputOuputControlDLG::IsDisplayed(); }));
    auto* boardChoice =
        Find<wxComboBox>(InputOuputControlDLG::GetInstance(nullptr), InputOuputControlDLG::kBoardChoiceId);
    ASSERT_THAT(boardChoice->GetString(0).utf8_string(), StartsWith("QUELT2  -  "));
    ChooseFromMenu(2, "alt+t", {"Return"});
    ASSERT_TRUE(PumpUntil([] { return BoardSetupDialog::IsDisplayed(); }));

    BoardSetupDialog* boards = BoardSetupDialog::GetInstance(nullptr);
    Focus(boards);
    WidgetsBase::wcuListView* list = boards->GetBoardList();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row));
    ClickAt(list, row.GetPosition() + wxPoint(row.width / 4, row.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return list->GetFirstSelected() == 0; }));
    SendInput({"key", "F2"});
    ASSERT_TRUE(PumpUntil([&] { return list->GetEditControl() != nullptr; }));
    SendInput({"key", "ctrl+a"});
    SendInput({"type", "CAM2"});
    SendInput({"key", "Return"});
    ASSERT_TRUE(PumpUntil([&] {
        return SystemConfig::GetInstance()->boardHandlers_.at(0).Get<std::string>(TQ_BoardName) == "CAM2";
    }));

    EXPECT_EQ(list->GetItemText(0), "CAM2");
    EXPECT_THAT(boardChoice->GetString(0).utf8_string(), StartsWith("CAM2  -  "));
    wxString inWizard;
    InWizard([&](ChannelCreationWZ& wizard) {
        // A standard camera, whose next page leads to the boards.
        SendInput({"key", "Down", "Down", "alt+n"});
        if (!TurnsTo(wizard, wizard.m_stdCameraSelectionPage))
            return;
        SendInput({"key", "alt+n"});
        if (TurnsTo(wizard, wizard.m_boardSelectionPage))
            inWizard = wizard.m_boardSelectionPage->GetBoardList()->GetItemText(0);
    });
    EXPECT_EQ(inWizard, "CAM2");
}

// ---- A source's name ----

TEST_F(ListsOnMachineTest, TheNameFollowsTheConnector)
{
    StartShell();
    AnalysisDoc* document = NewVideoSource();
    ASSERT_NE(document, nullptr);
    Acquisition::CameraSource* source = document->GetSource();
    const std::string before = source->name_;
    ASSERT_THAT(before, testing::EndsWith(" (VID1)"));

    Acquisition::Widgets::MultiGridControlsPanel* grid = OpenCategory("Board Linkage");
    ASSERT_NE(grid, nullptr);
    wxWindow* connector = ControlOf(*grid, "Connector");
    ASSERT_NE(connector, nullptr);
    // The next connector of the list.
    ChooseInList(connector, {"Down", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return source->channel_.Get<std::string>(TQ_Connector) != "VID1"; }));
    const std::string now = source->channel_.Get<std::string>(TQ_Connector);
    const std::string expected = before.substr(0, before.size() - std::strlen("(VID1)")) + "(" + now + ")";
    Pump();

    EXPECT_EQ(source->name_, expected);
    EXPECT_EQ(document->GetTitle(), expected);
    EXPECT_EQ(document->GetAnalysisWindow()->GetTitle(), expected);
    EXPECT_EQ(ControlPanelDialog::GetInstance(nullptr)->GetTitle(), "Properties - [" + expected + "]");
    wxString saved;
    bool isGroup = false, available = false, opened = false;
    ASSERT_TRUE(UserSettingsFile::GetInstance()->GetSourceInfo(0, saved, isGroup, available, opened));
    EXPECT_EQ(saved, expected);
    Screenshot(ControlPanelDialog::GetInstance(nullptr), "properties-after-connector");
}

// ---- An idle source ----

class EbonSourceTest : public ListsOnMachineTest {
protected:
    EbonSourceTest() : ListsOnMachineTest({"ebon"}) {}

    /// Whether a frame has come to the document's source. The callback thread sets it under the lock.
    static bool HasFrame(AnalysisDoc& document)
    {
        const std::lock_guard lock(document.GetSourceManager()->GetLock());
        return document.GetSource()->currentSurface_.IsObjectAvailable();
    }

    static bool Same(const wxImage& one, const wxImage& other)
    {
        return one.GetSize() == other.GetSize() &&
               std::memcmp(one.GetData(), other.GetData(),
                           static_cast<size_t>(one.GetWidth()) * one.GetHeight() * 3) == 0;
    }

    /// Moves the pointer over the canvas to `point`, and answers the pixel read-out once it has changed, or
    /// once it has had a moment to.
    static std::string ReadOutAt(AnalysisDoc& document, const wxPoint& point)
    {
        auto* canvas = Find<AnalysisCanvas>(document.GetAnalysisWindow());
        wxStatusBar* bar = document.GetAnalysisWindow()->GetStatusBar();
        const wxString before = bar->GetStatusText(kPixelField);
        const wxPoint screen = canvas->ClientToScreen(point);
        SendInput({"mousemove", std::to_string(screen.x), std::to_string(screen.y)});
        EXPECT_TRUE(PumpUntil([&] { return wxGetMousePosition() == screen; }));
        const wxLongLong settled = wxGetUTCTimeMillis() + kReadOutSettleMs;
        EXPECT_TRUE(PumpUntil(
            [&] { return bar->GetStatusText(kPixelField) != before || wxGetUTCTimeMillis() > settled; }));
        return bar->GetStatusText(kPixelField).ToStdString();
    }

    static constexpr int kPixelField = 4;
    static constexpr int kReadOutSettleMs = 500;
};

TEST_F(EbonSourceTest, ANewSizeLeavesNoStalePicture)
{
    StartShell();
    Acquisition::CameraSourceCreationInfo info;
    info.driverIndex_ = 0;
    info.connector_ = "X";
    info.camFile_ = "FreeRun640.cam";
    WindowFactory::CreateWindows(info, true);
    ASSERT_TRUE(PumpUntil([] { return !Documents().empty(); }));
    AnalysisDoc* document = Documents().back();
    Acquisition::CameraSource* source = document->GetSource();
    auto* canvas = Find<AnalysisCanvas>(document->GetAnalysisWindow());
    // In the right half of a 640-wide frame, above where the properties dialog comes.
    const wxRect rightHalf(330, 20, 160, 200);
    const auto shown = [&] { return Capture(canvas).GetSubImage(rightHalf); };
    const wxImage background = DrawBackgroundPicture().ConvertToImage().GetSubImage(rightHalf);
    const auto setActiveOrIdle = [] {
        // The first enabled item after Recent.
        ChooseFromMenu(0, "alt+s", {"Down", "Down", "Return"});
    };

    setActiveOrIdle();
    ASSERT_TRUE(PumpUntil([&] { return document->IsActive(); })) << source->GetErrorText();
    ASSERT_TRUE(PumpUntil([&] { return !Same(shown(), background); }));
    setActiveOrIdle();
    ASSERT_TRUE(PumpUntil([&] { return !document->IsActive(); }));
    EXPECT_THAT(ReadOutAt(*document, {400, 100}), StartsWith("Pos=(400, 100) "));

    auto* panel = dynamic_cast<WidgetsBase::SliderAndSpinPanel*>(FindControl("ImageSizeX"));
    ASSERT_NE(panel, nullptr);
    wxWindow* width = panel->GetSpinCtrl();
    ClickAt(width, {width->GetClientSize().x / 2, width->GetClientSize().y / 2});
    ASSERT_TRUE(PumpUntil([&] { return width->HasFocus(); }));
    SendInput({"key", "ctrl+a"});
    SendInput({"type", "320"});
    SendInput({"key", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return source->GetWidth() == 320; }));

    // The frame of the old size has gone, and nothing is read out of it.
    EXPECT_TRUE(PumpUntil([&] { return Same(shown(), background); }));
    Screenshot(document->GetAnalysisWindow(), "idle-source-after-size");
    EXPECT_EQ(ReadOutAt(*document, {400, 100}), "");
    EXPECT_EQ(ReadOutAt(*document, {100, 100}), "");

    // The next frame has the new size, and the read-out follows the pointer over it and off it.
    Focus(AppInitializer::GetMainFrame());
    setActiveOrIdle();
    ASSERT_TRUE(PumpUntil([&] { return document->IsActive(); })) << source->GetErrorText();
    ASSERT_TRUE(PumpUntil([&] { return HasFrame(*document); }));
    EXPECT_THAT(ReadOutAt(*document, {300, 100}), StartsWith("Pos=(300, 100) "));
    EXPECT_EQ(ReadOutAt(*document, {400, 100}), "");
    Screenshot(document->GetAnalysisWindow(), "active-source-after-size");
}

TEST_F(EbonSourceTest, AfterTileThePixelReadOutIsWhole)
{
    StartShell();
    // Five windows: Tile puts three in a row.
    for (const char* connector : {"Y", "Y", "X", "X", "X"}) {
        Acquisition::CameraSourceCreationInfo info;
        info.driverIndex_ = 0;
        info.connector_ = connector;
        info.camFile_ = "FreeRun640.cam";
        WindowFactory::CreateWindows(info, true);
    }
    ASSERT_TRUE(PumpUntil([] { return Documents().size() == 5; }));
    AnalysisDoc* document = Documents().back();
    ChooseFromMenu(0, "alt+s", {"Down", "Down", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return HasFrame(*document); })) << document->GetSource()->GetErrorText();
    AnalysisWindow* window = document->GetAnalysisWindow();
    const int before = window->GetSize().x;
    ChooseFromMenu(3, "alt+w", {"Return"});
    ASSERT_TRUE(PumpUntil([&] { return window->GetSize().x < before; }));

    const std::string text = ReadOutAt(*document, {217, 263});
    ASSERT_THAT(text, StartsWith("Pos=(217, 263) Y="));
    wxStatusBar* bar = window->GetStatusBar();
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(kPixelField, field));
    EXPECT_GE(field.width, bar->GetTextExtent(text).x)
        << text << " in a window " << window->GetSize().x << " wide";
    Screenshot(bar, "status-bar-after-tile");
}

// ---- Tiled live windows ----

/// What the process writes to its standard error while it lasts, where the drawing libraries complain
/// without going through GLib's log.
class StandardErrorCapture {
public:
    StandardErrorCapture() : saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StandardErrorCapture()
    {
        Restore();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    /// Ends the capture, and answers what was written; it is written on to the real standard error.
    std::string Take()
    {
        Restore();
        const std::string text = Testing::ReadFile(path_);
        std::fputs(text.c_str(), stderr);
        return text;
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(std::exchange(saved_, -1));
    }

    const std::filesystem::path path_ = std::filesystem::temp_directory_path() / "standard-error.txt";
    int saved_;
};

/// The windows under `window`, and the fields of its status bar, that were given a negative size.
std::vector<std::string> NegativeSizes(wxWindow* window)
{
    std::vector<std::string> found;
    const std::string name = window->GetName().utf8_string();
    const wxSize size = window->GetSize();
    if (size.x < 0 || size.y < 0)
        found.push_back(name + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
    if (auto* bar = dynamic_cast<wxStatusBar*>(window))
        for (int field = 0; field < bar->GetFieldsCount(); ++field) {
            wxRect rect;
            if (bar->GetFieldRect(field, rect) && (rect.width < 0 || rect.height < 0))
                found.push_back(name + " field " + std::to_string(field) + " " + std::to_string(rect.width) +
                                "x" + std::to_string(rect.height));
        }
    for (wxWindow* child : window->GetChildren())
        for (std::string& each : NegativeSizes(child))
            found.push_back(std::move(each));
    return found;
}

class MosaicTest : public ListsOnMachineTest {
protected:
    MosaicTest() : ListsOnMachineTest({"quelt3i"}) {}
};

TEST_F(MosaicTest, TiledLiveWindowsGiveNoWindowAndNoStatusFieldANegativeSize)
{
    StandardErrorCapture errors;
    StartShell();
    Acquisition::CameraSourceCreationInfo info;
    info.driverIndex_ = 0;
    info.connector_ = info.RetrieveConnectorArray().at(0);
    info.camFile_ = "PAL.cam";
    info.colorFormat_ = "RGB24";
    info.video_ = true;
    info.allConnectors_ = true;
    WindowFactory::CreateWindows(info, true);
    ASSERT_TRUE(PumpUntil([] { return Documents().size() == 16; })) << info.errorText_;
    MainFrame* main = AppInitializer::GetMainFrame();
    wxCommandEvent allActive(wxEVT_MENU, ID_Source_AllActive);
    main->ProcessWindowEvent(allActive);
    ASSERT_TRUE(PumpUntil(
        [] { return std::ranges::all_of(Documents(), [](AnalysisDoc* each) { return each->IsActive(); }); }));

    // The frame that a screen of 1280 x 1024 gives the studio, and a smaller one.
    for (const wxSize frameSize : {wxSize(1180, 874), wxSize(800, 600)}) {
        SCOPED_TRACE(std::to_string(frameSize.x) + "x" + std::to_string(frameSize.y));
        main->SetSize(frameSize);
        ASSERT_TRUE(PumpUntil([&] { return main->GetSize() == frameSize; }));
        std::vector<wxString> stamps;
        for (AnalysisDoc* each : Documents())
            stamps.push_back(each->GetAnalysisWindow()->GetStatusBar()->GetStatusText(kStatusTextField));
        ChooseFromMenu(3, "alt+w", {"Return"});
        // Each window shows the time stamp of a newer frame, in the field that gave up its room.
        EXPECT_TRUE(PumpUntil([&] {
            for (size_t i = 0; i < stamps.size(); ++i)
                if (Documents()[i]->GetAnalysisWindow()->GetStatusBar()->GetStatusText(kStatusTextField) ==
                    stamps[i])
                    return false;
            return true;
        }));
        for (AnalysisDoc* each : Documents())
            EXPECT_THAT(NegativeSizes(each->GetAnalysisWindow()), IsEmpty())
                << each->GetAnalysisWindow()->GetSize().x << " wide";
        Screenshot(main, "tiled-mosaic-" + std::to_string(frameSize.x));
    }
    EXPECT_THAT(errors.Take(), Not(HasSubstr("*** BUG ***")));
}

// ---- The I/O dialog ----

/// A panel along the bottom of the screen, whose room the window manager keeps free of windows: the work
/// area is that much lower.
class BottomPanel {
public:
    explicit BottomPanel(int heightPx)
    {
        const wxRect screen = wxDisplay(0u).GetGeometry();
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DOCK);
        gtk_window_set_default_size(GTK_WINDOW(window_), screen.width, heightPx);
        gtk_window_move(GTK_WINDOW(window_), 0, screen.height - heightPx);
        gtk_widget_realize(window_);
        const std::array<long, 12> strut{0, 0, 0, heightPx, 0, 0, 0, 0, 0, 0, 0, screen.width - 1};
        gdk_property_change(gtk_widget_get_window(window_), gdk_atom_intern("_NET_WM_STRUT_PARTIAL", FALSE),
                            gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(strut.data()), static_cast<int>(strut.size()));
        gtk_widget_show(window_);
    }
    ~BottomPanel() { gtk_widget_destroy(window_); }
    BottomPanel(const BottomPanel&) = delete;
    BottomPanel& operator=(const BottomPanel&) = delete;

private:
    GtkWidget* window_;
};

class WardelIOTest : public ListsOnMachineTest {
protected:
    WardelIOTest() : ListsOnMachineTest({"wardel"}) {}
};

TEST_F(WardelIOTest, TheDialogFitsAShortScreenAndTheUserResizesIt)
{
    constexpr int kWorkAreaHeightPx = 800;
    const int screenHeight = wxDisplay(0u).GetGeometry().height;
    const BottomPanel panel(screenHeight - kWorkAreaHeightPx);
    ASSERT_TRUE(PumpUntil([] { return wxDisplay(0u).GetClientArea().height == kWorkAreaHeightPx; }));

    StartShell();
    ChooseFromMenu(2, "alt+t", {"Down", "Return"});
    ASSERT_TRUE(PumpUntil([] { return InputOuputControlDLG::IsDisplayed(); }));
    InputOuputControlDLG* dialog = InputOuputControlDLG::GetInstance(nullptr);
    Focus(dialog);
    // The window manager's frame included.
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(dialog->GetScreenRect()))
        << dialog->GetScreenRect().y << "+" << dialog->GetScreenRect().height;
    // All of it shows: the window has the room that its controls need.
    EXPECT_GE(dialog->GetClientSize().y, dialog->GetSizer()->GetMinSize().y);
    Screenshot(dialog, "io-dialog-short-screen");

    // The user makes it wider.
    const wxSize before = dialog->GetSize();
    SendInput({"getactivewindow", "windowsize", std::to_string(before.x + 100), std::to_string(before.y)});
    EXPECT_TRUE(PumpUntil([&] { return dialog->GetSize().x > before.x; }))
        << dialog->GetSize().x << "x" << dialog->GetSize().y;
    EXPECT_FALSE(ShownText(dialog, "This board has no I/O lines."));
    // Its lines are inputs: the empty output side says why it is empty.
    EXPECT_FALSE(dialog->GetInputPanel()->GetConnectorLists().empty());
    EXPECT_TRUE(dialog->GetOutputPanel()->GetConnectorLists().empty());
    EXPECT_FALSE(ShownText(dialog, "This board has no input lines."));
    EXPECT_TRUE(ShownText(dialog, "This board has no output lines."));
    Screenshot(dialog, "io-dialog-without-outputs");
}

class EbonIOTest : public ListsOnMachineTest {
protected:
    EbonIOTest() : ListsOnMachineTest({"ebon"}) {}
};

TEST_F(EbonIOTest, ABoardWithoutLinesIsSaidSo)
{
    StartShell();
    ChooseFromMenu(2, "alt+t", {"Down", "Return"});
    ASSERT_TRUE(PumpUntil([] { return InputOuputControlDLG::IsDisplayed(); }));
    InputOuputControlDLG* dialog = InputOuputControlDLG::GetInstance(nullptr);
    Focus(dialog);
    EXPECT_TRUE(dialog->GetInputPanel()->GetConnectorLists().empty());
    EXPECT_TRUE(dialog->GetOutputPanel()->GetConnectorLists().empty());
    EXPECT_TRUE(ShownText(dialog, "This board has no I/O lines."));
    // Said once, for both sides.
    EXPECT_FALSE(ShownText(dialog, "This board has no input lines."));
    EXPECT_FALSE(ShownText(dialog, "This board has no output lines."));
    Screenshot(dialog, "io-dialog-without-lines");
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
