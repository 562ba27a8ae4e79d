#include "support/studio/GuiTest.h"

#include "Resources/IconCollection.h"
#include "Resources/ResourceManager.h"
#include "Tools/Text.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/FileDialog.h"
#include "WidgetsBase/MainTimer.h"
#include "WidgetsBase/WindowHelpers.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <clocale>
#include <cstdlib>
#include <deque>
#include <set>
#include <stdexcept>

using namespace Zendrel::TessacqStudio;
using Tools::FromWx;

void PrintTo(const wxString& text, std::ostream* stream)
{
    *stream << '"' << FromWx(text) << '"';
}

void PrintTo(const wxColour& colour, std::ostream* stream)
{
    *stream << FromWx(colour.GetAsString(wxC2S_CSS_SYNTAX));
}

void PrintTo(const wxPoint& point, std::ostream* stream)
{
    *stream << '(' << point.x << ", " << point.y << ')';
}

namespace Testing {
namespace {

/// Bounds one Pump, since a fast timer never leaves the queue empty for long.
constexpr int kMaxEventsPerPump = 200;
constexpr int kScreenshotSettleMs = 500;
constexpr char kFrameName[] = "testFrame";

/// GLib learns the user's folders once in a process, so the toolkit keeps its own files (the list of
/// recent files, the bookmarks, its caches) in one folder for the process, which goes when the process
/// ends: in the home of the first case they would be written again after that case removed its folder. It
/// lies beside the root of that case, since the temporary folder is already the case's own by then.
struct ToolkitFolders {
    ToolkitFolders() = default;

    TemporaryDirectory folder{std::filesystem::path(std::getenv("TESSACQ_ROOT")).parent_path()};
    ScopedEnvironment data{"XDG_DATA_HOME", (folder / "data").string()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", (folder / "config").string()};
    ScopedEnvironment cache{"XDG_CACHE_HOME", (folder / "cache").string()};
    ScopedEnvironment state{"XDG_STATE_HOME", (folder / "state").string()};
};

/// The desktop cannot be started twice in a process, so all cases share it.
struct Desktop {
    Desktop() { display.StartWindowManager(); }

    ToolkitFolders toolkitFolders;
    ScopedEnvironment noAccessibilityBus{"NO_AT_BRIDGE", "1"};
    ScopedEnvironment noSessionBus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    ScopedEnvironment noSettingsService{"GSETTINGS_BACKEND", "memory"};
    VirtualDisplay display;
};

/// The desktop libraries only print a critical error or a warning, such as a control given less room than
/// its theme needs; here it fails the test that is running.
GLogWriterOutput FailOnComplaint(GLogLevelFlags level, const GLogField* fields, gsize count,
                                 gpointer /*data*/)
{
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        const std::unique_ptr<gchar, void (*)(gpointer)> text(
            g_log_writer_format_fields(level, fields, count, FALSE), &g_free);
        ADD_FAILURE() << text.get();
    }
    return g_log_writer_default(level, fields, count, nullptr);
}

wxWindow* Search(wxWindow* parent, const std::function<bool(wxWindow*)>& matches)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (wxWindow* found = matches(child) ? child : Search(child, matches))
            return found;
    }
    return nullptr;
}

ShownDialog Describe(wxDialog& dialog)
{
    if (const auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
        return {FromWx(box->GetCaption()), FromWx(box->GetMessage()), box->GetMessageDialogStyle()};
    if (const auto* chooser = dynamic_cast<wxFileDialog*>(&dialog))
        return {FromWx(chooser->GetMessage()), FromWx(chooser->GetWildcard()), chooser->GetWindowStyle()};

    std::string texts;
    Search(&dialog, [&](wxWindow* each) {
        if (const auto* text = dynamic_cast<wxStaticText*>(each))
            texts += (texts.empty() ? "" : "\n") + FromWx(text->GetLabelText());
        return false;
    });
    return {FromWx(dialog.GetTitle()), texts};
}

} // namespace

void PrintTo(const ShownDialog& dialog, std::ostream* stream)
{
    *stream << '"' << dialog.title << "\": \"" << dialog.text << "\", style " << dialog.style;
}

class GuiTest::DialogScript : public wxModalDialogHook {
public:
    struct Step {
        int answer = wxID_NONE;
        std::function<void(wxDialog&)> operate{};
    };

    DialogScript() { Register(); }

    std::deque<Step> steps;
    std::vector<ShownDialog> shown;
    /// Toolkit calls that yield need a loop to be active, though none runs.
    wxGUIEventLoop loop;
    wxEventLoopActivator activator{&loop};

private:
    int Enter(wxDialog* dialog) override
    {
        // A dialog whose ShowModal calls that of its base comes here twice.
        if (open_.contains(dialog))
            return wxID_NONE;

        shown.push_back(Describe(*dialog));
        if (steps.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << shown.back().title << "\": " << shown.back().text;
            return wxID_CANCEL;
        }
        const Step step = steps.front();
        steps.pop_front();
        if (step.operate) {
            open_.insert(dialog);
            // The toolkit handles queued calls only once the dialog's own loop runs.
            dialog->CallAfter([dialog, step] { step.operate(*dialog); });
        }
        return step.answer;
    }

    void Exit(wxDialog* dialog) override { open_.erase(dialog); }

    std::set<wxDialog*> open_;
};

bool GuiTest::StartGui()
{
    if (wxAppConsole::GetInstance())
        return false;

    static const Desktop desktop;
    // Once in a process, before the toolkit can complain.
    g_log_set_writer_func(&FailOnComplaint, nullptr, nullptr);
    WidgetsBase::UseX11Backend();
    StartToolkit(new wxApp);
    std::setlocale(LC_NUMERIC, "C");
    wxTheApp->SetExitOnFrameDelete(false);
    wxImage::AddHandler(new wxPNGHandler);
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    // Registered after the desktop was made, so that it runs while the X server is still there.
    std::atexit([] { wxEntryCleanup(); });
    return false;
}

GuiTest::GuiTest() : StudioTest(&StartGui), dialogs_(std::make_unique<DialogScript>()) {}

GuiTest::~GuiTest()
{
    WidgetsBase::MainTimer::DeleteInstance();
    Resources::ResourceManager::DeleteInstance();
    Resources::IconCollection::DeleteInstance();
    WidgetsBase::FileDialog::m_bCurrentDir = false;
}

void GuiTest::TearDown()
{
    EXPECT_EQ(dialogs_->steps.size(), 0u) << "announced dialogs did not come";
    Pump();
    // A file dialog that the test no longer sees would otherwise get its work in the next test.
    EXPECT_TRUE(PumpUntil([] { return !WidgetsBase::ChoosersAreGoing(); })) << "a file dialog stayed";
    while (!wxTopLevelWindows.empty())
        delete wxTopLevelWindows.back();
}

wxFrame* GuiTest::Frame()
{
    if (!frame_)
        frame_ = new wxFrame(nullptr, wxID_ANY, "Test", wxDefaultPosition, {800, 600}, wxDEFAULT_FRAME_STYLE,
                             kFrameName);
    return frame_;
}

void GuiTest::Show(wxWindow* window)
{
    auto* topLevel = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    // It stands in for the main frame, and may carry a menu bar as that does.
    if (topLevel->GetName() == kFrameName)
        WidgetsBase::AllocateBeforeFirstShow(*topLevel);
    topLevel->Show();
    EXPECT_TRUE(PumpUntil([&] {
        GtkWidget* widget = topLevel->GetHandle();
        return gtk_widget_get_mapped(widget) && gtk_window_is_active(GTK_WINDOW(widget));
    })) << "the window did not appear";
    Pump();
}

void GuiTest::Pump()
{
    gdk_display_sync(gdk_display_get_default());
    for (int i = 0; i < kMaxEventsPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool GuiTest::PumpUntil(const std::function<bool()>& condition)
{
    return WaitUntil([&] {
        Pump();
        return condition();
    });
}

void GuiTest::AnswerDialog(int id)
{
    dialogs_->steps.push_back({.answer = id});
}

void GuiTest::OperateDialog(std::function<void(wxDialog&)> operate)
{
    dialogs_->steps.push_back({.operate = std::move(operate)});
}

const std::vector<ShownDialog>& GuiTest::ShownDialogs() const
{
    return dialogs_->shown;
}

wxWindow* GuiTest::FindWindow(wxWindow* parent, const std::function<bool(wxWindow*)>& matches)
{
    wxWindow* found = Search(parent, matches);
    if (!found)
        throw std::runtime_error("no such window");
    return found;
}

void GuiTest::Click(wxWindow* control)
{
    EXPECT_TRUE(control->IsEnabled()) << FromWx(control->GetLabel()) << " is disabled";
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    if (auto* checkBox = dynamic_cast<wxCheckBox*>(control)) {
        checkBox->SetValue(!checkBox->GetValue());
        event.SetEventType(wxEVT_CHECKBOX);
        event.SetInt(checkBox->GetValue());
    } else if (auto* radioButton = dynamic_cast<wxRadioButton*>(control)) {
        radioButton->SetValue(true);
        event.SetEventType(wxEVT_RADIOBUTTON);
        event.SetInt(1);
    }
    control->ProcessWindowEvent(event);
}

void GuiTest::ClickAt(wxWindow* window, const wxPoint& clientPoint)
{
    // Some windows ignore the mouse until they have laid themselves out, which they do when idle; a window
    // made a moment ago has its place once the toolkit has mapped it and given it room.
    Pump();
    EXPECT_TRUE(PumpUntil([&] {
        GtkAllocation room;
        gtk_widget_get_allocation(window->GetHandle(), &room);
        return gtk_widget_get_mapped(window->GetHandle()) && room.width > 1;
    })) << window->GetName()
        << " is not on the screen";
    const wxPoint point = window->ClientToScreen(clientPoint);
    SendInput({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
}

void GuiTest::SendInput(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    const ProgramResult result = RunProgram(arguments);
    EXPECT_EQ(result.status, 0) << result.errors;
}

size_t GuiTest::OpenPopups()
{
    size_t count = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* each = windows; each; each = each->next)
        count += gtk_window_get_window_type(GTK_WINDOW(each->data)) == GTK_WINDOW_POPUP &&
                 gtk_widget_get_mapped(GTK_WIDGET(each->data));
    g_list_free(windows);
    return count;
}

void GuiTest::ChooseInList(wxWindow* control, std::vector<std::string> keys)
{
    // Keys typed before the list shows go to the control, or nowhere. The button is at the right end, and
    // a click elsewhere may only put the cursor in the control's text.
    const size_t before = OpenPopups();
    const wxSize size = control->GetClientSize();
    ClickAt(control, {size.x - size.y / 2, size.y / 2});
    ASSERT_TRUE(PumpUntil([&] { return OpenPopups() > before; })) << "the list did not open";
    keys.insert(keys.begin(), "key");
    SendInput(keys);
    ASSERT_TRUE(PumpUntil([&] { return OpenPopups() <= before; })) << "the list did not close";
}

void GuiTest::Focus(wxTopLevelWindow* window)
{
    window->Raise();
    EXPECT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(window->GetHandle())); }))
        << window->GetTitle() << " never took the focus";
}

void GuiTest::ChooseFromMenu(wxFrame* frame, size_t index, const std::string& mnemonic,
                             std::vector<std::string> keys)
{
    Focus(frame);
    GtkWidget* menu = frame->GetMenuBar()->GetMenu(index)->m_menu;
    SendInput({"key", mnemonic});
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); })) << mnemonic << " opened no menu";
    keys.insert(keys.begin(), "key");
    SendInput(keys);
    ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(menu); }));
}

wxImage GuiTest::Capture(wxWindow* window)
{
    const wxRect area(window->ClientToScreen({0, 0}), window->GetClientSize());
    const std::unique_ptr<GdkPixbuf, void (*)(gpointer)> pixels(
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height),
        &g_object_unref);
    if (!pixels)
        throw std::runtime_error("the window is not on the screen");

    wxImage image(area.GetSize());
    const int pixelBytes = gdk_pixbuf_get_n_channels(pixels.get());
    for (int y = 0; y < area.height; ++y) {
        const guchar* pixel =
            gdk_pixbuf_get_pixels(pixels.get()) + y * gdk_pixbuf_get_rowstride(pixels.get());
        for (int x = 0; x < area.width; ++x, pixel += pixelBytes)
            image.SetRGB(x, y, pixel[0], pixel[1], pixel[2]);
    }
    return image;
}

wxColour GuiTest::ColourAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

void GuiTest::Screenshot(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("TESSACQ_SCREENSHOTS");
    if (!folder)
        return;
    const wxLongLong settled = wxGetUTCTimeMillis() + kScreenshotSettleMs;
    EXPECT_TRUE(PumpUntil([&] { return wxGetUTCTimeMillis() > settled; }));
    Capture(window).SaveFile(Tools::ToWx(std::string(folder) + '/' + name + ".png"), wxBITMAP_TYPE_PNG);
}

} // namespace Testing
