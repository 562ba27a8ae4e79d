// What keeps the driver from a board reaches a place where a user reads it: the standard error of the
// example, the installation's log after a failed open, and the log that a program names.
#include "protocol/Hfm.h"
#include "sim/Installation.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/system/OpenSystem.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string Program(const char* name)
{
    return BuildDirectory() / "bin" / name;
}

std::string Noise(size_t size)
{
    std::string noise(size, '\0');
    uint32_t state = 1;
    for (char& byte : noise)
        byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    return noise;
}

/// Runs the example on `boards` under the launcher, on the machine files of `root`. The launcher writes
/// a configuration file where there is none, so `broken`, when it is there, takes that file's place only
/// then. As root the programs lose the capabilities that pass over file permissions, as a user has none.
ProgramResult Grab(const std::string& boards, const fs::path& root, const fs::path& broken = {})
{
    const std::string replace = "c=$TESSACQ_ROOT/etc/tessacq.conf; b='" + broken.string() +
                                "'; if [ -n \"$b\" ]; then rm -rf \"$c\"; "
                                "if [ -e \"$b\" ] || [ -L \"$b\" ]; then mv \"$b\" \"$c\"; fi; fi; "
                                "exec \"$0\" \"$@\"";
    std::vector<std::string> command;
    if (geteuid() == 0)
        command = {"setpriv", "--bounding-set=-all", "--inh-caps=-all"};
    command.insert(command.end(),
                   {Program("tessacq-sim"), "--boards", boards, "--root", root, "sh", "-c", replace,
                    Program("tessacq-grab"), "0", "VID1", "PAL.cam", "1", root / "frame.ppm"});
    return RunProgram(command);
}

// The Quelt 2 is found through the filter, whose boards need their models while the driver opens: a
// configuration file without the folder of the models fails the open, before a program can name a log.
TEST(Logs, ABrokenConfigurationFileNamesItselfOnTheStandardErrorOfTheExample)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string logged;
    } cases[] = {
        {"missing", [](const fs::path& file) { fs::remove(file); },
         "cannot be read (No such file or directory)"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         "cannot be read (Is a directory)"},
        {"empty", [](const fs::path& file) { WriteFile(file, ""); }, "is empty"},
        {"blank", [](const fs::path& file) { WriteFile(file, " \n\t\r\n"); }, "is empty"},
        {"random bytes", [](const fs::path& file) { WriteFile(file, Noise(4096)); },
         "has no section [PARAMETERS]"},
        {"unreadable",
         [](const fs::path& file) {
             WriteFile(file, "[PARAMETERS]\nHARD=/opt/hard\n");
             fs::permissions(file, fs::perms::none);
         },
         "cannot be read (Permission denied)"},
        {"without [PARAMETERS]", [](const fs::path& file) { WriteFile(file, "HARD=/opt/hard\n"); },
         "has no section [PARAMETERS]"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "cannot be read (not a regular file)"},
        {"of 65 MiB",
         [](const fs::path& file) {
             WriteFile(file, "[PARAMETERS]\n");
             fs::resize_file(file, uint64_t{65} << 20);
         },
         "cannot be read (68157440 bytes, more than the 67108864 that are read whole)"},
        {"a dangling link",
         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone.conf", file); },
         "cannot be read (it is a link to "},
        {"without INSTALLDIR", [](const fs::path& file) { WriteFile(file, "[PARAMETERS]\nCAMERAS=/c\n"); },
         "has no key HARD in its section [PARAMETERS]"},
    };
    for (const auto& [what, make, logged] : cases) {
        const TemporaryDirectory root;
        const fs::path broken = root / "etc/broken";
        fs::create_directory(root / "etc");
        make(broken);
        const ProgramResult grab = Grab("quelt2", root.Path(), broken);

        EXPECT_EQ(grab.status, 1) << what;
        EXPECT_THAT(grab.errors, HasSubstr("libTessacq: the configuration file " +
                                           (root / "etc/tessacq.conf").string() + " " + logged))
            << what;
        EXPECT_THAT(grab.errors, HasSubstr("libTessacq: TqOpenDriver: Internal Error (-4)\n")) << what;
        EXPECT_THAT(grab.errors, testing::EndsWith("tessacq-grab: TqOpenDriver: status -4\n")) << what;
    }
}

// A folder's name may hold any byte. What a failed open tells, in the installation's log or on standard
// error when there is none, gives the bytes that no terminal should act on as \xNN.
TEST(Logs, AFolderOfTheConfigurationFileIsShownWithItsControlBytesEscaped)
{
    const std::string folder = "hard\x1B[2J\a";
    const std::string shown = "hard\\x1B[2J\\x07";
    const struct {
        const char* board;
        const char* damaged;
        std::optional<std::string> content;
        const char* before;
        const char* after;
    } cases[] = {
        {"quelt2", "PellianQuelt2Board.qpx", std::nullopt,
         "there is no PellianQuelt2Board.qpx in the current folder or in ", ": Internal Error (-4)\n"},
        {"wardel", "Wardel.hfm", "", "the board wardel0 refused the firmware file ", "/Wardel.hfm: it has 0"},
        {"ebon", "ebn2.bin", Noise(100), "the firmware file ", "/ebn2.bin has 100 bytes"},
    };
    for (const auto& [board, damaged, content, before, after] : cases) {
        for (const bool installed : {false, true}) {
            const TemporaryDirectory root;
            const fs::path hard = root / folder;
            const fs::path installation = root / "opt/tessacq";
            fs::copy(Sim::DataDirectory() / "hard", hard);
            fs::remove(hard / damaged);
            if (content)
                WriteFile(hard / damaged, *content);
            WriteFile(root / "etc/tessacq.conf",
                      "[PARAMETERS]\nHARD=" + hard.string() +
                          (installed ? "\nINSTALLDIR=" + installation.string() : "") + "\n");
            const ProgramResult grab = Grab(board, root.Path());
            const fs::path log = installation / "bin/Tessacq.log";
            const std::string told = installed && fs::exists(log) ? ReadFile(log) : grab.errors;

            EXPECT_EQ(grab.status, 1) << board;
            EXPECT_THAT(told, HasSubstr(before + (root / shown).string() + after)) << board << installed;
            EXPECT_EQ(told.find_first_of("\x1B\a"), std::string::npos) << board << installed << told;
            EXPECT_EQ(grab.errors.find_first_of("\x1B\a"), std::string::npos) << board << grab.errors;
        }
    }
}

/// A root of the launcher whose HARD folder is a copy of the shipped one, so that a test may damage it.
class CopiedHardFolder {
public:
    CopiedHardFolder()
    {
        fs::copy(Sim::DataDirectory() / "hard", hard_);
        WriteFile(root_ / "etc/tessacq.conf", "[PARAMETERS]\nHARD=" + hard_.string() +
                                                  "\nINSTALLDIR=" + (root_ / "opt/tessacq").string() + "\n");
    }

    const fs::path& Root() const { return root_.Path(); }
    fs::path Hard(const std::string& name) const { return hard_ / name; }
    std::string InstalledLog() const
    {
        const fs::path log = root_ / "opt/tessacq/bin/Tessacq.log";
        return fs::exists(log) ? ReadFile(log) : "";
    }

private:
    TemporaryDirectory root_;
    fs::path hard_ = root_ / "hard";
};

std::string WithWord(std::string image, size_t offset, uint32_t value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
    return image;
}

std::string WithVersion(std::string image, uint32_t version)
{
    constexpr size_t kVersionOffset = 96;
    return WithWord(std::move(image), kVersionOffset, version);
}

TEST(Logs, ARefusedFirmwareFileIsNamedWithWhatIsWrongWithIt)
{
    const std::string image = ReadFile(Sim::DataDirectory() / "hard/Wardel.hfm");
    const struct {
        const char* what;
        std::string content;
        std::string logged;
    } cases[] = {
        {"empty", "", "it has 0 bytes, fewer than its header takes"},
        {"random bytes", Noise(4096), "its header gives its size as "},
        {"cut short", image.substr(0, image.size() / 2),
         "its header gives its size as " + std::to_string(image.size()) + " bytes, but it has " +
             std::to_string(image.size() / 2)},
        {"of another version", WithVersion(image, 2), "it has the format version 2, where 1 is taken"},
    };
    for (const auto& [what, content, logged] : cases) {
        const CopiedHardFolder machine;
        WriteFile(machine.Hard("Wardel.hfm"), content);
        const ProgramResult grab = Grab("wardel", machine.Root());

        EXPECT_EQ(grab.status, 1) << what;
        EXPECT_THAT(machine.InstalledLog(), HasSubstr("the board wardel0 refused the firmware file " +
                                                      machine.Hard("Wardel.hfm").string() + ": " + logged))
            << what;
        EXPECT_THAT(grab.errors, HasSubstr("TqOpenDriver: status -4")) << what;
    }
}

// The Jask programs its PSoC from jask.hfm while its card is brought up, before the card has a name.
TEST(Logs, AJaskNamesItsFirmwareFileWhenItIsMissingOrRefused)
{
    const std::string image = ReadFile(Sim::DataDirectory() / "hard/jask.hfm");
    uint32_t entryOffset = 0;
    std::memcpy(&entryOffset, image.data() + sizeof(HfmHeader), sizeof entryOffset);
    std::string headerAlone = WithWord(image.substr(0, sizeof(HfmHeader)), 0, sizeof(HfmHeader));
    headerAlone = WithWord(std::move(headerAlone), offsetof(HfmHeader, entryCount), 0);
    const std::string refused = "the Pellian Jask of the filter's card 0 refused the firmware file ";
    const struct {
        const char* what;
        std::optional<std::string> content;
        TqStatus opened;
        std::string logged;
        const char* kernelLogged = "";
    } cases[] = {
        {"missing", std::nullopt, TQ_OK,
         " cannot be opened (No such file or directory), so the Pellian Jask of the filter's card 0 keeps "
         "the program that its PSoC has: File not found (-20)\n"},
        {"empty", "", TQ_INTERNAL_ERROR,
         ": it has 0 bytes, fewer than its header takes: Internal Error (-4)\n"},
        {"random bytes", Noise(4096), TQ_INTERNAL_ERROR, ": its header gives its size as "},
        {"cut short", image.substr(0, image.size() / 2), TQ_INTERNAL_ERROR,
         ": its header gives its size as " + std::to_string(image.size()) + " bytes, but it has " +
             std::to_string(image.size() / 2) + ": Internal Error (-4)\n"},
        {"a header alone", headerAlone, TQ_INTERNAL_ERROR,
         ": it has 120 bytes, fewer than the 124 of a header and its first entry's offset: Internal Error "
         "(-4)\n"},
        {"of another version", WithVersion(image, 2), TQ_IO_ERROR,
         ": it has the format version 2, where 1 is taken: I/O Error (-3)\n",
         "HFM version 2 does not match driver (version 1)\n"},
        {"with a bitstream for its PSoC",
         WithWord(image, entryOffset + offsetof(HfmEntry, type), uint32_t(HfmEntryType::Fpga)), TQ_IO_ERROR,
         ": its layout is sound, so the kernel log says what the board's core found wrong: I/O Error (-3)\n"},
    };
    for (const auto& [what, content, opened, logged, kernelLogged] : cases) {
        SimulatedSystem system({"jask"});
        const fs::path hard = system.Root().Path() / "hard";
        const fs::path installed = system.Root().Path() / "opt/tessacq";
        fs::copy(Sim::DataDirectory() / "hard", hard);
        fs::remove(hard / "jask.hfm");
        if (content)
            WriteFile(hard / "jask.hfm", *content);
        system.Root().WriteConfiguration("[PARAMETERS]\nHARD=" + hard.string() +
                                         "\nINSTALLDIR=" + installed.string() + "\n");
        const fs::path log = installed / "bin/Tessacq.log";

        // A failed open writes what it logged to the installation's log; a program names a log otherwise.
        const TqStatus status = TqOpenDriver(nullptr);
        EXPECT_EQ(status, opened) << what;
        if (status == TQ_OK) {
            fs::create_directories(log.parent_path());
            EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK) << what;
            EXPECT_EQ(OpenSystem::Board().Text("BoardType"), "PELLIAN_JASK") << what;
            EXPECT_EQ(TqCloseDriver(), TQ_OK) << what;
        }
        const std::string written = fs::exists(log) ? ReadFile(log) : "";
        const std::string file = (hard / "jask.hfm").string();
        EXPECT_THAT(written,
                    HasSubstr(content ? refused + file + logged : "the firmware file " + file + logged))
            << what;
        EXPECT_THAT(system.Machine().KernelLog(), HasSubstr(kernelLogged)) << what;
    }
}

TEST(Logs, ABitstreamFileThatIsTooShortIsNamedWithItsSize)
{
    const CopiedHardFolder machine;
    WriteFile(machine.Hard("ebn2.bin"), Noise(100));
    const ProgramResult grab = Grab("ebon", machine.Root());

    EXPECT_EQ(grab.status, 1);
    EXPECT_THAT(machine.InstalledLog(), HasSubstr("the firmware file " + machine.Hard("ebn2.bin").string() +
                                                  " has 100 bytes, fewer than the "));
    EXPECT_THAT(machine.InstalledLog(), HasSubstr(" that the board ebon0 takes: Internal Error (-4)\n"));
    EXPECT_THAT(grab.errors, HasSubstr("TqOpenDriver: status -4"));
}

TEST(Logs, ADamagedParameterModelIsNamedWithWhatIsWrongWithIt)
{
    const struct {
        const char* what;
        std::string content;
        std::string logged;
    } damages[] = {
        {"empty", "", "it is empty"},
        {"random bytes", Noise(4096), "it does not begin as a parameter model does"},
    };
    for (const auto& [what, content, logged] : damages) {
        for (const char* model : {"PellianWardelBoard.qpx", "PellianWardel.qpx"}) {
            const SimulatedSystem system({"wardel"});
            const fs::path hard = system.Root().Path() / "hard";
            fs::copy(Sim::DataDirectory() / "hard", hard);
            WriteFile(hard / model, content);
            system.Root().WriteConfiguration("[PARAMETERS]\nHARD=" + hard.string() + "\n");
            const fs::path log = system.Root().Path() / "Tessacq.log";

            ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
            EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
            // A channel that takes its model from the board that it is given.
            TqHandle channel = 0;
            EXPECT_EQ(TqCreate(TQ_CHANNEL, &channel), TQ_OK);
            const TqStatus selected = TqSetParamInt(channel, TQ_DriverIndex, 0);
            EXPECT_EQ(TqCloseDriver(), TQ_OK);

            const std::string boardModel = (hard / "PellianWardelBoard.qpx").string();
            const bool isBoardModel = model == std::string("PellianWardelBoard.qpx");
            EXPECT_EQ(selected, isBoardModel ? TQ_NO_BOARD_FOUND : TQ_INTERNAL_ERROR) << what << model;
            const std::string written = fs::exists(log) ? ReadFile(log) : "";
            EXPECT_THAT(written,
                        HasSubstr("the parameter model " + (hard / model).string() +
                                  " cannot be used: " + logged + ": Parameter database error (-8)\n"))
                << what << model;
            if (isBoardModel) {
                EXPECT_THAT(written,
                            HasSubstr("no boards of the model PellianWardelBoard (family 27) are looked "
                                      "for: " +
                                      boardModel + " cannot be used: No Board Found (-1)\n"))
                    << what;
            }
        }
    }
}

TEST(Logs, AChannelWithoutItsModelNamesIt)
{
    const auto byName = [](TqHandle& channel) { return TqCreateNm("PELLIAN_WARDEL_VID1", &channel); };
    const auto byItsBoard = [](TqHandle& channel) {
        const TqStatus created = TqCreate(TQ_CHANNEL, &channel);
        return created == TQ_OK ? TqSetParamInt(channel, TQ_DriverIndex, 0) : created;
    };
    const struct {
        const char* what;
        const char* board;
        const char* model;
        std::function<TqStatus(TqHandle&)> make;
        TqStatus made;
        const char* logged;
    } cases[] = {
        {"a Wardel's by name", "wardel", "PellianWardel", byName, TQ_INTERNAL_ERROR, "Internal Error (-4)"},
        {"a Wardel's by its board", "wardel", "PellianWardel", byItsBoard, TQ_INTERNAL_ERROR,
         "Internal Error (-4)"},
        // A Pellian board's channel loads its model once it is given the board.
        {"a Quelt 2's by its board", "quelt2", "PellianQuelt2", byItsBoard, TQ_INSTANCE_NOT_FOUND,
         "Object instance not found (-10)"},
    };
    for (const auto& [what, board, model, make, made, logged] : cases) {
        const SimulatedSystem system({board});
        const fs::path hard = system.Root().Path() / "hard";
        fs::copy(Sim::DataDirectory() / "hard", hard);
        fs::remove(hard / (std::string(model) + ".qpx"));
        system.Root().WriteConfiguration("[PARAMETERS]\nHARD=" + hard.string() + "\n");
        const fs::path log = system.Root().Path() / "Tessacq.log";

        ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK) << what;
        EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK) << what;
        TqHandle channel = 0;
        EXPECT_EQ(make(channel), made) << what;
        EXPECT_EQ(TqCloseDriver(), TQ_OK) << what;

        EXPECT_THAT(
            fs::exists(log) ? ReadFile(log) : "",
            HasSubstr("the channel model " + std::string(model) + " cannot be loaded: there is no " + model +
                      ".qpx in the current folder or in " + hard.string() + ": " + logged + "\n"))
            << what;
    }
}

// A key file that its file system has no room for fails the open at once, for the reason of the call that
// would make it: waiting for room that nobody is freeing would only hold the program. The folder of the key
// files has room for a few more files, as a file system that is running out of inodes, through a library
// loaded ahead of the C library. Each count stops the open at another key file: the driver's mutex, the
// common memory's, its segment's, and then the locks of the boards' shared states, one after another.
TEST(Logs, AKeyFileThatItsFileSystemHasNoRoomForFailsTheOpenAtOnceAndSaysSo)
{
    const std::string noRoom =
        " cannot be made, for want of room on its file system (No space left on device): ";
    const struct {
        int freeFiles;
        const char* file; ///< the first that is refused, or the start of its name
        std::string logged;
    } cases[] = {
        {0, "semTESSACQ_DRIVER_MUTEX", noRoom + "Internal Error (-4)\n"},
        {1, "semTESSACQ_COMMON_MEMORY_MUTEX", noRoom + "Tessacq service error (-25)\n"},
        {2, "shmTESSACQ_COMMON_MEMORY", noRoom + "Tessacq service error (-25)\n"},
        {3, "semTQ_0x", noRoom + "Internal Error (-4)\n"},
        {4, "semTQ_0x", noRoom + "Internal Error (-4)\n"},
        {5, "semTQ_0x", noRoom + "Internal Error (-4)\n"},
        {6, "semTQ_0x", noRoom + "Internal Error (-4)\n"},
    };
    // The address sanitizer would refuse a library loaded ahead of its own.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    for (const auto& [freeFiles, file, logged] : cases) {
        const TemporaryDirectory root;
        fs::create_directories(root / "tmp");
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult result = RunProgram(
            {Program("tessacq-sim"), "--boards", "quelt2,orvane,ebon,wardel", "--root", root.Path(), "env",
             std::string("LD_PRELOAD=") + NO_ROOM_FOR_NEW_FILES, "NO_ROOM_FOLDER=" + (root / "tmp").string(),
             "NO_ROOM_FREE_FILES=" + std::to_string(freeFiles),
             "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") +
                 ":verify_asan_link_order=0",
             Program("tessacq-grab"), "0", "VID1", "PAL.cam", "1", root / "frame.ppm"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << freeFiles << " waited";
        EXPECT_EQ(result.status, 1) << freeFiles << result.errors;

        // The first line that tells of a file without room names the file that was refused.
        const std::string log = fs::exists(root / "opt/tessacq/bin/Tessacq.log")
                                    ? ReadFile(root / "opt/tessacq/bin/Tessacq.log")
                                    : "";
        const size_t refusal = log.find(noRoom);
        ASSERT_NE(refusal, std::string::npos) << freeFiles << " free:\n" << log;
        const size_t before = log.rfind('\n', refusal);
        const size_t lineStart = before == std::string::npos ? 0 : before + 1;
        const std::string line = log.substr(lineStart, log.find('\n', refusal) + 1 - lineStart);
        EXPECT_THAT(line, HasSubstr("] the ")) << freeFiles;
        EXPECT_THAT(line, HasSubstr("the key file " + (root / "tmp" / file).string())) << freeFiles;
        EXPECT_THAT(line, testing::EndsWith(logged)) << freeFiles;
        if (freeFiles == 1) {
            EXPECT_THAT(line, HasSubstr("] the common memory cannot be used: the key file " +
                                        (root / "tmp/semTESSACQ_COMMON_MEMORY_MUTEX").string() + noRoom));
        }
    }
}

} // namespace
} // namespace Testing
