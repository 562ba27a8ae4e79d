// The studio as a user meets it: the program on simulated boards, driven through the X server.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Wait.h"
#include "support/studio/DriverSearchPath.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

std::string Program(const char* name)
{
    return (BuildDirectory() / "bin" / name).string();
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class StudioProgramTest : public GuiTest {
protected:
    StudioProgramTest() { wxImage::AddHandler(new wxBMPHandler); }

    /// The desktop libraries keep caches until the program ends; under the leak checker, the studio
    /// is told so as the in-process tests are.
    std::filesystem::path LeakSuppressions() const
    {
        const std::filesystem::path path = root_.Path() / "leaks.supp";
        WriteFile(path, "leak:libfontconfig\nleak:libglib-2.0\nleak:libpango\nleak:libcairo\n");
        return path;
    }
    const ScopedEnvironment leakOptions_{"LSAN_OPTIONS", "suppressions=" + LeakSuppressions().string()};

    /// A command that waits for a window gives up after half a minute.
    static std::string Xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"timeout", "30", "xdotool"});
        return RunProgram(arguments).output;
    }

    /// The visible windows that match, in the order of the window tree, which is the window manager's order
    /// of stacking and not that of their making. A window that goes while xdotool looks at it ends xdotool
    /// with an X error, so such a search is made again.
    static std::vector<std::string> SearchWindows(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"xdotool", "search", "--onlyvisible"});
        ProgramResult result;
        (void)WaitUntil([&] { return (result = RunProgram(arguments)).errors.empty(); });
        std::istringstream lines(result.output);
        std::vector<std::string> windows;
        for (std::string line; std::getline(lines, line);)
            windows.push_back(line);
        return windows;
    }

    /// The visible windows whose title contains `name`; waits for at least one.
    static std::vector<std::string> WaitForWindows(const std::string& name)
    {
        std::vector<std::string> windows;
        (void)WaitUntil([&] { return !(windows = SearchWindows({"--name", name})).empty(); });
        return windows;
    }

    static Geometry GeometryOf(const std::string& window)
    {
        std::istringstream lines(Xdotool({"getwindowgeometry", "--shell", window}));
        std::map<std::string, int> values;
        for (std::string line; std::getline(lines, line);)
            if (const auto equals = line.find('='); equals != std::string::npos)
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    }

    /// Gives `window` the focus and types the keys. The window takes them in order.
    static void Keys(const std::string& window, const std::vector<std::string>& keys)
    {
        ASSERT_TRUE(Activate(window)) << "window " << window << " never took the focus";
        TypeKeys(keys);
    }

    /// Asks the window manager to give `window` the focus, and waits until it has. While a modal box of the
    /// window is up, the box keeps the focus; xdotool's own wait then gives up in silence after some seconds.
    [[nodiscard]] static bool Activate(const std::string& window)
    {
        Xdotool({"windowactivate", "--sync", window});
        return WaitUntil([&] { return Xdotool({"getactivewindow"}) == window + '\n'; });
    }

    struct FirstStart {
        std::string frame;
        std::string question;
    };

    /// Waits for the main frame and the camera-file question above it, which a first start shows. Both bear
    /// the studio's name, and either may come first in a search, so the question is told by its smaller size.
    static std::optional<FirstStart> WaitForFirstStart()
    {
        std::vector<std::string> windows;
        if (!PumpUntil([&] { return (windows = WaitForWindows("Tessacq Studio")).size() == 2; }))
            return std::nullopt;
        const auto area = [](const std::string& window) {
            const Geometry geometry = GeometryOf(window);
            return geometry.width * geometry.height;
        };
        if (area(windows[0]) < area(windows[1]))
            std::swap(windows[0], windows[1]);
        return FirstStart{windows[0], windows[1]};
    }

    /// Answers the camera-file question with `key`, and waits until it has gone. Until then the main frame
    /// cannot take the focus, and the button that the key pressed holds the keyboard for a moment.
    static void AnswerQuestion(const std::string& question, const std::string& key)
    {
        Keys(question, {key});
        const auto gone = [&] {
            const std::vector<std::string> windows = SearchWindows({"--name", "Tessacq Studio"});
            return std::find(windows.begin(), windows.end(), question) == windows.end();
        };
        ASSERT_TRUE(WaitUntil(gone)) << "the question is still there";
    }

    static void TypeKeys(std::vector<std::string> keys)
    {
        keys.insert(keys.begin(), "key");
        Xdotool(keys);
    }

    /// The menus and lists that are open now. Each pops up as a window of its own, outside the window
    /// manager's frames.
    static size_t OpenPopups()
    {
        return SearchWindows({"--maxdepth", "1", "--class", "TessacqStudio"}).size();
    }

    /// Runs `open`, which pops up a menu or list, then types `keys` into it once it is there, and
    /// waits until they have closed it. Keys typed sooner would reach the window below.
    static void InPopup(const std::function<void()>& open, const std::vector<std::string>& keys)
    {
        const size_t before = OpenPopups();
        open();
        ASSERT_TRUE(WaitUntil([&] { return OpenPopups() > before; }));
        TypeKeys(keys);
        ASSERT_TRUE(WaitUntil([&] { return OpenPopups() <= before; }));
    }

    /// Opens the Source menu of the main frame and chooses with `keys`.
    static void SourceMenu(const std::string& frame, const std::vector<std::string>& keys)
    {
        InPopup([&] { Keys(frame, {"alt+s"}); }, keys);
    }

    /// What the screen shows of `window` now.
    wxImage PictureOf(const std::string& window) { return WindowPicture(GeometryOf(window)); }

    /// Types each key once the wizard has shown what the one before did, on its page. A key that presses a
    /// button by its mnemonic shows the button down at once, and the button holds the keyboard until it
    /// acts, a quarter of a second later, so only a change on the page above the buttons says that the
    /// wizard takes the next key. The Alt of such a key already redraws the page a little (the focus ring
    /// of the focused control shows), so the change counts once the page has held still for longer than
    /// the button holds the keyboard.
    void WizardKeys(const std::string& wizard, const std::vector<std::string>& keys)
    {
        constexpr auto kLongerThanAButtonHolds = std::chrono::milliseconds(600);
        ASSERT_TRUE(Activate(wizard)) << "the wizard never took the focus";
        for (const std::string& key : keys) {
            const wxImage before = PageOf(wizard);
            TypeKeys({key});
            const auto settled = [&] {
                const wxImage changed = PageOf(wizard);
                if (Same(changed, before))
                    return false;
                std::this_thread::sleep_for(kLongerThanAButtonHolds);
                return Same(PageOf(wizard), changed);
            };
            ASSERT_TRUE(WaitUntil(settled)) << key << " did nothing";
        }
    }

    /// What the screen shows of the wizard's page, above the row of its buttons.
    wxImage PageOf(const std::string& wizard)
    {
        // The buttons fill the bottom 70 pixels or so; what a pressed one draws stays inside them.
        constexpr int kButtonRowHeight = 80;
        Geometry area = GeometryOf(wizard);
        area.height -= kButtonRowHeight;
        return WindowPicture(area);
    }

    wxImage Screen()
    {
        const std::string path = (root_.Path() / "screen.png").string();
        RunProgram({"import", "-window", "root", path});
        return wxImage(path);
    }

    /// Whether the screen shows all of `picture`, pixel for pixel, somewhere.
    static bool ShowsPicture(const wxImage& screen, const wxImage& picture)
    {
        // A colourful patch finds the place; the whole picture must then match there.
        const wxPoint patch(100, 150);
        const wxSize patchSize(64, 48);
        for (int top = patch.y; top + picture.GetHeight() - patch.y <= screen.GetHeight(); ++top)
            for (int left = patch.x; left + picture.GetWidth() - patch.x <= screen.GetWidth(); ++left)
                if (Matches(screen, {left, top}, picture, patch, patchSize) &&
                    Matches(screen, {left - patch.x, top - patch.y}, picture, {0, 0}, picture.GetSize()))
                    return true;
        return false;
    }

    static bool Matches(const wxImage& screen, wxPoint at, const wxImage& picture, wxPoint from, wxSize size)
    {
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (screen.GetRed(at.x + x, at.y + y) != picture.GetRed(from.x + x, from.y + y) ||
                    screen.GetGreen(at.x + x, at.y + y) != picture.GetGreen(from.x + x, from.y + y) ||
                    screen.GetBlue(at.x + x, at.y + y) != picture.GetBlue(from.x + x, from.y + y))
                    return false;
        return true;
    }

    static bool Same(const wxImage& one, const wxImage& other)
    {
        return one.GetSize() == other.GetSize() &&
               memcmp(one.GetData(), other.GetData(),
                      static_cast<size_t>(one.GetWidth()) * one.GetHeight() * 3) == 0;
    }

    /// Pure red pixels, which the test card never shows; the status texts over the picture are drawn so.
    static int RedPixels(const wxImage& picture)
    {
        int count = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                count +=
                    picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 0;
        return count;
    }

    std::filesystem::path SettingsFile() const
    {
        return root_.Home() / ".zendrel/tessacqstudio/TessacqStudio.settings";
    }

    /// On a fresh simulated machine, or on the one kept in `machine`.
    std::unique_ptr<ChildProcess> StartStudio(const std::string& boards = "quelt2,wardel",
                                              const std::optional<std::filesystem::path>& machine = {})
    {
        std::vector<std::string> command{Program("tessacq-sim"), "--boards", boards};
        if (machine)
            command.insert(command.end(), {"--root", machine->string()});
        command.push_back(Program("TessacqStudio"));
        return std::make_unique<ChildProcess>(command);
    }

    /// Where the window's own top left corner is on the screen.
    static wxPoint OriginOf(const std::string& window)
    {
        Xdotool({"mousemove", "--window", window, "0", "0"});
        std::istringstream words(Xdotool({"getmouselocation"}));
        wxPoint origin;
        for (std::string word; words >> word;) {
            if (word.starts_with("x:"))
                origin.x = std::atoi(word.c_str() + 2);
            else if (word.starts_with("y:"))
                origin.y = std::atoi(word.c_str() + 2);
        }
        return origin;
    }

    /// Where, within `search`, the grey pixels of `picture` repeat one channel of the patch at `patch`.
    static std::optional<wxPoint> FindPlane(const wxImage& picture, wxRect patch, int channel, wxRect search)
    {
        const auto value = [&](int x, int y, int which) {
            return which == 0   ? picture.GetRed(x, y)
                   : which == 1 ? picture.GetGreen(x, y)
                                : picture.GetBlue(x, y);
        };
        const auto matches = [&](wxPoint at) {
            for (int y = 0; y < patch.height; ++y)
                for (int x = 0; x < patch.width; ++x)
                    for (int grey = 0; grey < 3; ++grey)
                        if (value(at.x + x, at.y + y, grey) != value(patch.x + x, patch.y + y, channel))
                            return false;
            return true;
        };
        for (int top = search.y; top <= search.GetBottom(); ++top)
            for (int left = search.x; left <= search.GetRight(); ++left)
                if (matches({left, top}))
                    return wxPoint(left, top);
        return std::nullopt;
    }

    /// How far the patch at `patch` of `before` has moved up in `after`; empty when it is not found.
    static std::optional<int> ShiftUp(const wxImage& before, const wxImage& after, wxRect patch)
    {
        for (int shift = 0; shift <= 120; ++shift) {
            bool same = true;
            for (int y = 0; y < patch.height && same; ++y)
                for (int x = 0; x < patch.width && same; ++x)
                    same = before.GetRed(patch.x + x, patch.y + y) ==
                               after.GetRed(patch.x + x, patch.y + y - shift) &&
                           before.GetGreen(patch.x + x, patch.y + y) ==
                               after.GetGreen(patch.x + x, patch.y + y - shift) &&
                           before.GetBlue(patch.x + x, patch.y + y) ==
                               after.GetBlue(patch.x + x, patch.y + y - shift);
            if (same)
                return shift;
        }
        return std::nullopt;
    }

    /// The first start's question answered No, then a standard camera through the wizard. Answers the
    /// source window.
    std::string OpenFirstVideoSource(const std::string& frame, const std::string& question)
    {
        AnswerQuestion(question, "alt+n");
        Keys(frame, {"ctrl+n"});
        const std::string wizard = WaitForWindows("Source Setup Wizard").at(0);
        // The third source type, then Next past the camera page to the board page, and Finish.
        WizardKeys(wizard, {"Down", "Down", "alt+n", "alt+n"});
        TypeKeys({"alt+f"});
        return WaitForWindows("PAL on PELLIAN_QUELT2").at(0);
    }

    /// Set Active, or Set Idle: New, Recent, then the one that is enabled.
    static void ToggleActive(const std::string& frame) { SourceMenu(frame, {"Down", "Down", "Return"}); }

    wxImage WindowPicture(const Geometry& area)
    {
        return Screen().GetSubImage({area.x, area.y, area.width, area.height});
    }

    /// The lines in which the toolkit has complained so far, such as a GTK critical error or warning.
    static std::vector<std::string> ToolkitComplaints(const ChildProcess& program)
    {
        std::istringstream lines(program.Errors());
        std::vector<std::string> complaints;
        for (std::string line; std::getline(lines, line);)
            if (line.find("-CRITICAL **") != std::string::npos ||
                line.find("-WARNING **") != std::string::npos)
                complaints.push_back(line);
        return complaints;
    }

    /// Exit, the last item of the Source menu.
    static void Exit(const std::string& frame) { SourceMenu(frame, {"Up", "Return"}); }

    /// Waits until the picture in `area` stays as it is, as it does once the source is idle.
    [[nodiscard]] bool WaitForStillPicture(const Geometry& area)
    {
        return PumpUntil([&] { return Same(WindowPicture(area), WindowPicture(area)); });
    }
};

TEST_F(StudioProgramTest, TheVersionNeedsNoDisplay)
{
    const ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
    const ProgramResult result = RunProgram({Program("TessacqStudio"), "-v"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Tessacq Studio 6.9.0.2234\n");
    // A refused line is ignored as a whole, so the studio tries to start, and cannot.
    EXPECT_NE(RunProgram({Program("TessacqStudio"), "--version", "--unknown"}).status, 0);
}

TEST_F(StudioProgramTest, WithoutTheDriverTheStudioSaysSoAndEnds)
{
    // The studio asks for the driver by name, and finds none, whatever the machine has installed: the
    // search path leads it first to a file that is no library.
    const ScopedEnvironment noDriver("LD_LIBRARY_PATH", NoDriverFolder().string());
    ChildProcess studio({Program("TessacqStudio")});
    const std::vector<std::string> windows = WaitForWindows("Tessacq Studio");
    ASSERT_EQ(windows.size(), 1u);
    // A box, not the main frame.
    EXPECT_LT(GeometryOf(windows[0]).height, 300);
    Keys(windows[0], {"Return"});
    const std::optional<int> status = studio.WaitFor();
    ASSERT_TRUE(status) << "the studio is still running";
    EXPECT_NE(*status, 0);
}

TEST_F(StudioProgramTest, ANewUserGetsALivePictureThatTheStudioKeeps)
{
    auto studio = StartStudio();
    const std::optional<FirstStart> first = WaitForFirstStart();
    ASSERT_TRUE(first);
    const std::string frame = first->frame;
    EXPECT_THAT(ToolkitComplaints(*studio), IsEmpty());
    const std::string source = OpenFirstVideoSource(frame, first->question);

    ToggleActive(frame);
    const Geometry area = GeometryOf(source);
    const wxImage before = WindowPicture(area);
    ASSERT_TRUE(PumpUntil([&] { return !Same(WindowPicture(area), before); }));
    EXPECT_THAT(ToolkitComplaints(*studio), IsEmpty());

    // Set Idle, then Save Image As, Color.
    ToggleActive(frame);
    SourceMenu(frame, {"Down", "Down", "Down", "Down", "Down", "Right", "Return"});
    const std::string files = WaitForWindows("Save Image As").at(0);
    const std::string path = (root_.Path() / "picture.bmp").string();
    Keys(files, {"ctrl+a"});
    Xdotool({"type", "--delay", "20", path});
    Keys(files, {"Return"});
    // The file is whole once it is as long as its header says.
    ASSERT_TRUE(PumpUntil([&] {
        const std::string file = std::filesystem::exists(path) ? ReadFile(path) : "";
        uint32_t size = 0;
        if (file.size() >= 6)
            std::memcpy(&size, file.data() + 2, sizeof size);
        return file.size() >= 6 && file.size() == size;
    }));
    const wxImage picture(path);
    ASSERT_EQ(picture.GetSize(), wxSize(768, 576));
    // The file dialog may still cover the picture for a moment.
    EXPECT_TRUE(PumpUntil([&] { return ShowsPicture(Screen(), picture); }));

    Exit(frame);
    EXPECT_EQ(studio->WaitFor(), 0);
    EXPECT_THAT(ToolkitComplaints(*studio), IsEmpty());
    EXPECT_THAT(ReadFile(SettingsFile()),
                HasSubstr(R"~(<source name="PAL on PELLIAN_QUELT2_044501 (VID1)")~"));

    // The second start reopens the source from Recent, and asks nothing: a question would have come
    // before the menu could be used.
    studio = StartStudio();
    const std::string second = WaitForWindows("Tessacq Studio").at(0);
    SourceMenu(second, {"Down", "Return"});
    const std::string recent = WaitForWindows("Recently Used Image Sources").at(0);
    Keys(recent, {"Return"});
    EXPECT_FALSE(WaitForWindows("PAL on PELLIAN_QUELT2").empty());
    EXPECT_EQ(WaitForWindows("Tessacq Studio").size(), 1u);
    Exit(second);
    EXPECT_EQ(studio->WaitFor(), 0);
}

// The studio keeps the camera folder of its first start in the user's settings, so a machine that lasts, as
// make run's does, still has the cameras there at the next start.
TEST_F(StudioProgramTest, ASecondRunOnTheSameMachineListsTheCameras)
{
    const std::filesystem::path machine = root_.Path() / "machine";
    auto studio = StartStudio("orvane", machine);
    const std::optional<FirstStart> first = WaitForFirstStart();
    ASSERT_TRUE(first);
    AnswerQuestion(first->question, "alt+n");
    Exit(first->frame);
    ASSERT_EQ(studio->WaitFor(), 0);

    // The analog industrial camera, its maker, its model and first configuration, and the board.
    studio = StartStudio("orvane", machine);
    const std::string frame = WaitForWindows("Tessacq Studio").at(0);
    Keys(frame, {"ctrl+n"});
    const std::string wizard = WaitForWindows("Source Setup Wizard").at(0);
    WizardKeys(wizard, {"alt+n", "Down", "Right", "Down", "alt+n", "alt+n"});
    TypeKeys({"alt+f"});
    EXPECT_FALSE(WaitForWindows("FreeRun640 on VANTOR_ORVANE").empty());
    Exit(frame);
    EXPECT_EQ(studio->WaitFor(), 0);
}

TEST_F(StudioProgramTest, ALostVideoSignalIsShownAndTheSourceResumesWhenItReturns)
{
    const std::filesystem::path cut = root_.Path() / "cables-out";
    const ScopedEnvironment cables("TESSACQ_SIM_NO_VIDEO_FILE", cut.string());
    auto studio = StartStudio();
    const std::optional<FirstStart> first = WaitForFirstStart();
    ASSERT_TRUE(first);
    const std::string frame = first->frame;
    const std::string source = OpenFirstVideoSource(frame, first->question);
    ToggleActive(frame);
    const Geometry area = GeometryOf(source);
    const wxImage live = WindowPicture(area);
    ASSERT_TRUE(PumpUntil([&] { return !Same(WindowPicture(area), live); }));
    EXPECT_EQ(RedPixels(WindowPicture(area)), 0);

    WriteFile(cut, "");
    ASSERT_TRUE(PumpUntil([&] { return RedPixels(WindowPicture(area)) > 100; }));
    const wxImage failed = WindowPicture(area);
    if (const char* folder = std::getenv("TESSACQ_SCREENSHOTS"))
        failed.SaveFile((std::filesystem::path(folder) / "no-signal.png").string(), wxBITMAP_TYPE_PNG);

    // Without a click: the picture moves again and the red texts go.
    std::filesystem::remove(cut);
    EXPECT_TRUE(PumpUntil([&] { return RedPixels(WindowPicture(area)) == 0; }));
    const wxImage resumed = WindowPicture(area);
    EXPECT_TRUE(PumpUntil([&] { return !Same(WindowPicture(area), resumed); }));

    ToggleActive(frame);
    Exit(frame);
    EXPECT_EQ(studio->WaitFor(), 0);
}

TEST_F(StudioProgramTest, PlanarColourOnTheOrvaneShowsColourAndPlanesThatScrollTogether)
{
    auto studio = StartStudio("orvane");
    const std::optional<FirstStart> first = WaitForFirstStart();
    ASSERT_TRUE(first);
    const std::string frame = first->frame;
    AnswerQuestion(first->question, "alt+n");
    Keys(frame, {"ctrl+n"});
    // The analog industrial camera comes first; its maker, then its model, its first configuration and
    // the board.
    const std::string wizard = WaitForWindows("Source Setup Wizard").at(0);
    WizardKeys(wizard, {"alt+n", "Down", "Right", "Down", "alt+n", "alt+n"});
    TypeKeys({"alt+f"});
    const std::string source = WaitForWindows("FreeRun640 on VANTOR_ORVANE").at(0);

    // The colour format list at the top of the sidebar: Y8, Y16, RGB24, RGB24PL.
    const Geometry size = GeometryOf(source);
    InPopup(
        [&] {
            Xdotool({"mousemove", "--window", source, std::to_string(size.width - 48), "92", "click", "1"});
        },
        {"Down", "Down", "Down", "Return"});

    ToggleActive(frame);
    const wxPoint origin = OriginOf(source);
    const Geometry area{origin.x, origin.y, size.width, size.height};
    const wxImage started = WindowPicture(area);
    ASSERT_TRUE(PumpUntil([&] { return !Same(WindowPicture(area), started); }));
    ToggleActive(frame);
    ASSERT_TRUE(WaitForStillPicture(area));
    const wxImage before = WindowPicture(area);
    if (const char* folder = std::getenv("TESSACQ_SCREENSHOTS"))
        before.SaveFile((std::filesystem::path(folder) / "orvane-planes.png").string(), wxBITMAP_TYPE_PNG);

    // Red to the right of Color, Green below it, Blue below Red, each the grey of its channel. The
    // patch holds an edge between two bars and the diagonal, so that it fits in one place only.
    const wxRect colourPatch(130, 110, 64, 64);
    const auto red = FindPlane(before, colourPatch, 0, {200, colourPatch.y, size.width - 400, 1});
    const auto green = FindPlane(before, colourPatch, 1, {colourPatch.x, 200, 1, size.height - 400});
    ASSERT_TRUE(red && green);
    EXPECT_TRUE(FindPlane(before, colourPatch, 2, {red->x, green->y, 1, 1}));

    // The wheel over the green zone scrolls all four by the same distance.
    Xdotool({"mousemove", "--window", source, std::to_string(green->x + 30), std::to_string(green->y + 30),
             "click", "5"});
    std::optional<int> shift;
    ASSERT_TRUE(PumpUntil([&] {
        const wxImage after = WindowPicture(area);
        shift = ShiftUp(before, after, {green->x, green->y + 60, 64, 64});
        return shift && *shift > 0;
    }));
    const wxImage after = WindowPicture(area);
    for (const wxPoint at : {colourPatch.GetPosition(), *red, wxPoint(red->x, green->y)})
        EXPECT_EQ(ShiftUp(before, after, {at.x, at.y + 60, 64, 64}), shift) << at.x << "," << at.y;

    Exit(frame);
    EXPECT_EQ(studio->WaitFor(), 0);
}

} // namespace
} // namespace Testing
