#include "protocol/IpcObjects.h"
#include "protocol/MarkedFolder.h"
#include "sim/boards/BoardTable.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/IpcObjects.h"
#include "support/ScopedEnvironment.h"
#include "support/Wait.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::vector<std::string> Launcher(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), Testing::BuildDirectory() / "bin/tessacq-sim");
    return arguments;
}

bool HasEnded(pid_t process)
{
    // Ended, though whoever inherited it may not have reaped it yet.
    std::ifstream status("/proc/" + std::to_string(process) + "/stat");
    std::string id, name, state;
    return !(status >> id >> name >> state) || state == "Z";
}

/// Writes a line to the pipe `fifo`, once a reader has opened it.
bool Tell(const fs::path& fifo)
{
    int end = -1;
    if (!Testing::WaitUntil([&] { return (end = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
        return false;
    const bool isWritten = write(end, "\n", 1) == 1;
    close(end);
    return isWritten;
}

TEST(Launcher, ComplainsInOneLineAndExitsWithTwo)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--boards", "nosuch", "true"}, "unknown board 'nosuch'"},
        {{}, "no program"},
        {{"--root"}, "--root needs a value"},
        {{"--fast", "true"}, "unknown option '--fast'"},
        // What a terminal would act on is shown as the driver shows it.
        {{"--boards", "no\x1B]2;x\a\nsuch", "true"}, "unknown board 'no\\x1B]2;x\\x07\\x0Asuch'"},
        {{"--fa\x9B"
          "2Jst",
          "true"},
         "unknown option '--fa\\x9B2Jst'"},
    };
    for (const auto& [arguments, complaint] : cases) {
        const auto result = Testing::RunProgram(Launcher(arguments));
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.errors, HasSubstr(complaint));
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1);
        EXPECT_EQ(result.errors.find_first_of("\x1B\a\x9B"), std::string::npos) << result.errors;
    }
}

// The machine of a program reads its boards from the environment, which the program may have changed.
TEST(Launcher, TheMachineOfAProgramNamesABoardThatItDoesNotKnowAsTheLauncherDoes)
{
    const auto result = Testing::RunProgram(
        Launcher({"--boards=", "env", "TESSACQ_SIM_BOARDS=no\x1B[2J\x9Bsuch",
                  Testing::BuildDirectory() / "bin/tessacq-grab", "0", "VID1", "PAL.cam", "1", "x.ppm"}));
    EXPECT_NE(result.status, 0);
    EXPECT_THAT(result.errors, HasSubstr("simulated machine: unknown board 'no\\x1B[2J\\x9Bsuch'\n"));
    EXPECT_EQ(result.errors.find_first_of("\x1B\x9B"), std::string::npos) << result.errors;
}

// As env does for its own failures: 125, and why, with no pointer to a help that would not help.
TEST(Launcher, SaysWhyItCannotSetTheMachineUpAndExitsWith125)
{
    const Testing::TemporaryDirectory root;
    fs::create_directories(root / "dangling/etc");
    fs::create_symlink(root / "gone/tessacq.conf", root / "dangling/etc/tessacq.conf");
    Testing::WriteFile(root / "file", "");
    const std::pair<fs::path, std::string> cases[] = {
        {root / "dangling", "cannot write " + (root / "dangling/etc/tessacq.conf").string() +
                                ": No such file or directory (it is a link to " +
                                (root / "gone/tessacq.conf").string() + ")\n"},
        {root / "file", "Not a directory"},
        {root / "dang\x1B[2Jling", "cannot write " + (root / "dang\\x1B[2Jling/etc/tessacq.conf").string() +
                                       ": No such file or directory (it is a link to "},
    };
    fs::create_directories(root / "dang\x1B[2Jling/etc");
    fs::create_symlink(root / "gone/tessacq.conf", root / "dang\x1B[2Jling/etc/tessacq.conf");
    for (const auto& [machine, complaint] : cases) {
        const auto result = Testing::RunProgram(Launcher({"--boards=", "--root", machine, "true"}));
        EXPECT_EQ(result.status, 125) << machine;
        EXPECT_THAT(result.errors, testing::StartsWith("tessacq-sim: ")) << machine;
        EXPECT_THAT(result.errors, HasSubstr(complaint)) << machine;
        EXPECT_THAT(result.errors, testing::Not(HasSubstr("--help"))) << machine;
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << machine;
        EXPECT_EQ(result.errors.find('\x1B'), std::string::npos) << result.errors;
    }
}

// A line end in a path would end its value in the configuration file, and what follows would be read as
// a key of its own.
TEST(Launcher, RefusesARootThatItsConfigurationFileCannotHold)
{
    const Testing::TemporaryDirectory folder;
    const fs::path given = folder / "inj\nCAMERAS=/elsewhere";
    const fs::path temporary = folder / "tmp\rCAMERAS=x";
    fs::create_directory(temporary);
    std::vector<std::string> fromTemporary = Launcher({"--boards=", "true"});
    fromTemporary.insert(fromTemporary.begin(), {"env", "TMPDIR=" + temporary.string()});
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {Launcher({"--boards=", "--root", given, "true"}),
         "the root " + (folder / "inj\\x0ACAMERAS=/elsewhere").string() + " holds a line end"},
        {fromTemporary, "the root " + (folder / "tmp\\x0DCAMERAS=x/tessacq-sim-").string()},
    };
    for (const auto& [command, complaint] : cases) {
        const auto result = Testing::RunProgram(command);
        EXPECT_EQ(result.status, 125) << complaint;
        EXPECT_THAT(result.errors, HasSubstr(complaint));
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << result.errors;
    }
    EXPECT_FALSE(fs::exists(given)) << "nothing is made in a refused root";
    EXPECT_TRUE(fs::is_empty(temporary));
}

// A root that the launcher made goes at the end, with the log in which the driver says why a program
// failed. So the launcher shows what the driver logged there. A given root stays, log and all.
TEST(Launcher, ShowsWhatTheDriverLoggedInTheRootThatItRemoves)
{
    const Testing::TemporaryDirectory folder;
    const std::string model =
        Testing::ReadFile(Testing::BuildDirectory() / "share/tessacq/hard/PellianQuelt2Board.qpx");
    // The driver escapes what a terminal would act on as it logs it, and the log is shown as it is.
    const fs::path odd = folder / "esc\x1Bx";
    fs::create_directory(odd);
    Testing::WriteFile(odd / "PellianQuelt2Board.qpx", model.substr(0, 100));
    const std::string grab = "cd '" + odd.string() + "' && exec " +
                             (Testing::BuildDirectory() / "bin/tessacq-grab").string() +
                             " 0 VID1 PAL.cam 1 x.ppm";
    const std::string why = (folder / "esc\\x1Bx").string() +
                            "/PellianQuelt2Board.qpx cannot be used: it ends within its symbol 0";

    const auto made = Testing::RunProgram(Launcher({"--boards", "quelt2", "sh", "-c", grab}));
    EXPECT_EQ(made.status, 1);
    EXPECT_THAT(made.errors, HasSubstr("tessacq-grab: TqOpenDriver: status -4\n"));
    EXPECT_THAT(made.errors, HasSubstr("tessacq-sim: the driver logged this in the machine's log, which goes "
                                       "with its root:\n"));
    EXPECT_THAT(made.errors, HasSubstr(why));
    EXPECT_THAT(made.errors, HasSubstr("] TqOpenDriver: Internal Error (-4)\n"));

    // What reached the log raw, by another writer, is escaped once it is shown. Of a log too long to be
    // shown whole, the last 64 KiB are, in whole lines, where a failing program says why.
    const std::string heading = "which goes with its root:\n";
    const struct {
        const char* written;
        std::string opening; ///< what follows the heading
        size_t shownLineCount;
        std::string end;
    } raw[] = {
        {R"(printf 'raw \033[2J \\ \302\233 \303\251\n')", "  raw \\x1B[2J \\ \\xC2\\x9B \xC3\xA9\n", 1,
         "  raw \\x1B[2J \\ \\xC2\\x9B \xC3\xA9\n"},
        {"printf 'at the end, without a line end'", "  at the end, without a line end\n", 1,
         "  at the end, without a line end\n"},
        // 4000 lines of 18 bytes and one of 14: the last 64 KiB start 2 bytes before the end of the 360th
        // line, and 3640 lines of 18 bytes are shown after it.
        {"yes 'a line of the log' | head -n 4000; echo 'the last line'",
         "tessacq-sim: the log holds 6480 bytes more before these lines, which are not shown\n"
         "  a line of the log\n",
         3641, "\n  a line of the log\n  the last line\n"},
        // Nor is a line longer than that shown in part.
        {"head -c 70000 /dev/zero | tr '\\0' a",
         "tessacq-sim: the log holds 70000 bytes more before these lines, which are not shown\n", 0,
         "tessacq-sim: the log holds 70000 bytes more before these lines, which are not shown\n"},
    };
    for (const auto& [written, opening, shownLineCount, end] : raw) {
        SCOPED_TRACE(written);
        const auto result = Testing::RunProgram(
            Launcher({"--boards=", "sh", "-c",
                      "{ " + std::string(written) + "; } >>\"$TESSACQ_ROOT/opt/tessacq/bin/Tessacq.log\""}));
        EXPECT_EQ(result.status, 0);
        const size_t headingAt = result.errors.find(heading);
        ASSERT_NE(headingAt, std::string::npos) << result.errors.substr(0, 300);
        std::istringstream shown(result.errors.substr(headingAt + heading.size()));
        // Not printed whole when they fail, which would be thousands of lines.
        EXPECT_TRUE(shown.str().starts_with(opening)) << shown.str().substr(0, 300);
        EXPECT_TRUE(shown.str().ends_with(end))
            << shown.str().substr(shown.str().size() - std::min(shown.str().size(), 300ul));
        size_t lineCount = 0;
        for (std::string line; std::getline(shown, line);)
            lineCount += line.starts_with("  ") ? 1 : 0;
        EXPECT_EQ(lineCount, shownLineCount);
        EXPECT_EQ(result.errors.find_first_of("\x1B\x9B"), std::string::npos) << result.errors;
    }

    // Nor does a log in the root that is no file keep the launcher from its end.
    Testing::ChildProcess fifo(
        Launcher({"--boards=", "sh", "-c", "mkfifo \"$TESSACQ_ROOT/opt/tessacq/bin/Tessacq.log\""}));
    EXPECT_EQ(fifo.WaitFor(), std::optional(0)) << fifo.Errors();

    const fs::path root = folder / "root";
    const auto given =
        Testing::RunProgram(Launcher({"--boards", "quelt2", "--root", root, "sh", "-c", grab}));
    EXPECT_EQ(given.status, 1);
    EXPECT_THAT(given.errors, testing::Not(HasSubstr(why)));
    EXPECT_THAT(Testing::ReadFile(root / "opt/tessacq/bin/Tessacq.log"), HasSubstr(why));
}

// As env and the shells do: 127 for a program that is not there, 126 for one that cannot run.
TEST(Launcher, NamesAProgramThatCannotStartAndExitsAsTheShellsDo)
{
    const Testing::TemporaryDirectory folder;
    Testing::WriteFile(folder / "plain", "#!/bin/sh\n");
    const std::tuple<std::string, int, const char*> cases[] = {
        {"nosuchprog", 127, "No such file or directory"},
        {"/no/such/program", 127, "No such file or directory"},
        {folder / "plain", 126, "Permission denied"},
        {folder.Path(), 126, "Permission denied"},
        {"no\x1B[2Jsuch", 127, "No such file or directory"},
    };
    for (const auto& [program, status, reason] : cases) {
        // A folder of the caller's search path that this user may not search would make every search end
        // in "Permission denied", as it does for env and the shells.
        std::vector<std::string> arguments = Launcher({"--boards=", program, "--help"});
        arguments.insert(arguments.begin(), {"env", "PATH=/usr/bin:/bin"});
        const auto result = Testing::RunProgram(arguments);
        EXPECT_EQ(result.status, status) << program;
        std::string shown = program;
        if (const size_t escape = shown.find('\x1B'); escape != std::string::npos)
            shown.replace(escape, 1, "\\x1B");
        EXPECT_EQ(result.errors, "tessacq-sim: cannot run '" + shown + "': " + reason + '\n');
    }
}

TEST(Launcher, ListsEveryBoardInItsHelp)
{
    const auto result = Testing::RunProgram(Launcher({"--help"}));
    EXPECT_EQ(result.status, 0);
    for (const Sim::BoardType& type : Sim::BoardTypes())
        EXPECT_THAT(result.output, HasSubstr("\n  " + type.name + ' '));
}

TEST(Launcher, SetsTheMachineUpInAGivenRootAndPassesOnTheStatus)
{
    const Testing::TemporaryDirectory root;
    const char* script = R"(test -f "$TESSACQ_DEVICE_HOST" && cat "$TESSACQ_ROOT/etc/tessacq.conf"
                            echo "$TESSACQ_CAMFILE_SERVER $1"; exit 7)";
    const auto command = Launcher({"--boards=", "--root", root.Path(), "sh", "-c", script, "sh", "--help"});
    const auto result = Testing::RunProgram(command);
    EXPECT_EQ(result.status, 7);
    EXPECT_THAT(result.output, HasSubstr("CAMERAS=" + (root / "opt/tessacq/cameras").string()));
    EXPECT_THAT(result.output, testing::ContainsRegex("http://127.0.0.1:[0-9]+/.* --help"));

    Testing::WriteFile(root / "etc/tessacq.conf", "edited\n");
    EXPECT_THAT(Testing::RunProgram(command).output, testing::StartsWith("edited\n"));
}

// The machine of each run appends to the kernel log of the root, which stays with a given root.
TEST(Launcher, KeepsTheKernelLogOfEveryRunInAGivenRoot)
{
    const Testing::TemporaryDirectory root;
    const std::string grab = Testing::BuildDirectory() / "bin/tessacq-grab";
    for (int run = 0; run < 2; ++run) {
        const auto result = Testing::RunProgram(Launcher({"--boards", "quelt2", "--root", root.Path(), grab,
                                                          "0", "VID1", "PAL.cam", "1", root / "x.ppm"}));
        ASSERT_EQ(result.status, 0) << result.errors;
    }
    std::istringstream log(Testing::ReadFile(root / "var/log/kern.log"));
    std::vector<std::string> loads;
    for (std::string line; std::getline(log, line);) {
        if (line.ends_with("] Loading PellianQuelt driver"))
            loads.push_back(line.substr(line.find('[')));
    }
    ASSERT_EQ(loads.size(), 2u) << log.str();
    EXPECT_NE(loads[0], loads[1]);
}

TEST(Launcher, ForwardsASignalAndRemovesWhatTheKilledProgramLeftUnused)
{
    Testing::ChildProcess launcher(Launcher({"--boards=", "sh", "-c", "echo $TESSACQ_ROOT; exec sleep 100"}));
    ASSERT_TRUE(Testing::WaitUntil([&] { return launcher.Output().ends_with('\n'); }));
    const fs::path root = launcher.Output().substr(0, launcher.Output().size() - 1);
    const fs::path keyFile = root / "tmp/shmLeftBehind";
    Testing::WriteFile(keyFile, "");
    const int segment = shmget(Protocol::IpcKeyOf(keyFile.c_str()), 16, IPC_CREAT | 0600);
    ASSERT_GE(segment, 0);
    // A process outside still has this one open, as a driver's mutex counts its openers.
    const fs::path usedFile = root / "tmp/semStillUsed";
    Testing::WriteFile(usedFile, "");
    const int used = semget(Protocol::IpcKeyOf(usedFile.c_str()), 2, IPC_CREAT | 0600);
    sembuf countAsOpener{1, 1, SEM_UNDO};
    ASSERT_EQ(semop(used, &countAsOpener, 1), 0);

    launcher.Signal(SIGTERM);
    EXPECT_EQ(launcher.Wait(), 128 + SIGTERM);
    EXPECT_EQ(shmctl(segment, IPC_RMID, nullptr), -1);
    EXPECT_FALSE(fs::exists(keyFile));
    // The set in use keeps its key file, and so its root, until a later run finds it abandoned.
    EXPECT_TRUE(fs::exists(usedFile));
    EXPECT_GE(semctl(used, 0, GETPID), 0) << "removed while in use";

    sembuf closeAsOpener{1, -1, SEM_UNDO};
    ASSERT_EQ(semop(used, &closeAsOpener, 1), 0);
    EXPECT_EQ(Testing::RunProgram(Launcher({"--boards=", "true"})).status, 0);
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(semctl(used, 0, IPC_RMID), -1);
}

// A test's handle on the launcher takes the program along when it goes, even one that does not end when
// asked, so that no program outlives its test; and the launcher still removes the root that it made, as
// the program, which it kills in the end, started nothing that would still hold the root.
TEST(Launcher, GoesWithAProgramThatIgnoresTheRequestToEnd)
{
    pid_t program = -1;
    fs::path root;
    {
        Testing::ChildProcess launcher(
            Launcher({"--boards=", "sh", "-c", "trap '' TERM; echo $$ $TESSACQ_ROOT; exec sleep 100"}));
        ASSERT_TRUE(Testing::WaitUntil([&] { return launcher.Output().ends_with('\n'); }));
        std::istringstream output(launcher.Output());
        output >> program >> root;
        ASSERT_TRUE(fs::is_directory(root)) << root;
    }
    EXPECT_FALSE(fs::exists(root)) << root;
    EXPECT_TRUE(Testing::WaitUntil([&] { return HasEnded(program); }));
}

// A program may leave a process of its own behind that still uses the library's common memory. Its root
// stays as long as those objects are in use, so that the process keeps working; once it is killed, the
// next run takes the root away with what it left, and leaves the root of a run that still lives.
TEST(Launcher, LeavesToALaterRunTheRootThatAProcessLeftBehindStillUses)
{
    const Testing::TemporaryDirectory temporary;
    const Testing::ScopedEnvironment ownTemporaryFolder("TMPDIR", temporary.Path().string());
    const std::string client = Testing::BuildDirectory() / "tests/bin/acquiring-client";
    const char* script = R"(mkfifo "$TESSACQ_ROOT/go"; "$0" 0 VID4 PAL.cam open &
                            echo "$! $TESSACQ_ROOT"; read go < "$TESSACQ_ROOT/go")";
    Testing::ChildProcess launcher(Launcher({"--boards", "quelt2", "sh", "-c", script, client}));
    ASSERT_TRUE(Testing::WaitUntil([&] { return launcher.Output().ends_with("open\n"); }))
        << launcher.Errors();
    std::istringstream output(launcher.Output());
    pid_t clientId = -1;
    fs::path root;
    output >> clientId >> root;
    // The program reads its signal to end from the pipe, which opens for writing once it reads.
    int go = -1;
    ASSERT_TRUE(
        Testing::WaitUntil([&] { return (go = open((root / "go").c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    ASSERT_EQ(write(go, "\n", 1), 1);
    close(go);
    EXPECT_EQ(launcher.Wait(), 0) << launcher.Errors();
    const Testing::IpcObjects used = Testing::IpcObjectsOf(root / "tmp");
    EXPECT_THAT(used.segments, testing::SizeIs(1));
    EXPECT_THAT(used.semaphoreSets, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(Testing::Surviving(used).segments, used.segments);
    EXPECT_TRUE(fs::is_regular_file(root / "etc/tessacq.conf"));

    ASSERT_EQ(kill(clientId, SIGKILL), 0);
    ASSERT_TRUE(Testing::WaitUntil([&] { return HasEnded(clientId); }));
    Testing::ChildProcess living(Launcher({"--boards=", "sh", "-c", "echo $TESSACQ_ROOT; exec sleep 100"}));
    ASSERT_TRUE(Testing::WaitUntil([&] { return living.Output().ends_with('\n'); }));
    const fs::path livingRoot = living.Output().substr(0, living.Output().size() - 1);
    // Nor does a later run take a folder that it did not mark, or, as root, another user's root.
    // Each is named as a root of this namespace.
    const std::string name = "tessacq-sim-" + Protocol::IpcNamespaceTag() + '-';
    std::vector<fs::path> notItsOwn{temporary / (name + "unmarked")};
    fs::create_directory(notItsOwn.back());
    if (const passwd* nobody = getpwnam("nobody"); geteuid() == 0 && nobody) {
        notItsOwn.push_back(temporary / (name + "ofAnotherUser"));
        fs::create_directory(notItsOwn.back());
        fs::permissions(notItsOwn.back(), fs::perms::owner_all | fs::perms::sticky_bit);
        ASSERT_EQ(chown(notItsOwn.back().c_str(), nobody->pw_uid, -1), 0);
    }
    const auto later = Testing::RunProgram(Launcher({"--boards=", "true"}));
    EXPECT_EQ(later.status, 0) << later.errors;
    EXPECT_THAT(Testing::Surviving(used).segments, testing::IsEmpty());
    EXPECT_THAT(Testing::Surviving(used).semaphoreSets, testing::IsEmpty());
    EXPECT_FALSE(fs::exists(root)) << root;
    EXPECT_TRUE(fs::is_directory(livingRoot)) << livingRoot;
    for (const fs::path& folder : notItsOwn)
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

// A launcher killed outright cannot clean up, and its program goes on. The root is the program's until
// its last process ends: a later run leaves it, and takes it away once the program is gone.
TEST(Launcher, LeavesToTheProgramOfAKilledLauncherItsRoot)
{
    const Testing::TemporaryDirectory temporary;
    const Testing::ScopedEnvironment ownTemporaryFolder("TMPDIR", temporary.Path().string());
    const fs::path verdict = temporary / "verdict";
    const char* script = R"(mkfifo "$TESSACQ_ROOT/go"; echo "$TESSACQ_ROOT"; read go < "$TESSACQ_ROOT/go"
                            if test -f "$TESSACQ_ROOT/etc/tessacq.conf"; then echo kept; else echo lost; fi > "$0")";
    Testing::ChildProcess launcher(Launcher({"--boards=", "sh", "-c", script, verdict}));
    ASSERT_TRUE(Testing::WaitUntil([&] { return launcher.Output().ends_with('\n'); })) << launcher.Errors();
    const fs::path root = launcher.Output().substr(0, launcher.Output().size() - 1);
    launcher.Signal(SIGKILL);
    ASSERT_EQ(launcher.Wait(), 128 + SIGKILL);
    // The program is the group's last process; it goes with the test whatever happens.
    const std::unique_ptr<void, std::function<void(void*)>> program(
        &launcher, [group = launcher.Id()](void*) { kill(-group, SIGKILL); });

    const auto later = Testing::RunProgram(Launcher({"--boards=", "true"}));
    EXPECT_EQ(later.status, 0) << later.errors;
    ASSERT_TRUE(Tell(root / "go"));
    ASSERT_TRUE(Testing::WaitUntil(
        [&] { return fs::exists(verdict) && Testing::ReadFile(verdict).ends_with('\n'); }));
    EXPECT_EQ(Testing::ReadFile(verdict), "kept\n");
    EXPECT_TRUE(Testing::WaitUntil([&] {
        return Testing::RunProgram(Launcher({"--boards=", "true"})).status == 0 && !fs::exists(root);
    })) << root;
}

// Runs in two System V namespaces may share a temporary folder. From one, the objects of the other's
// roots cannot be seen, and every key file of such a root looks abandoned: a run leaves the roots whose
// names say that another namespace made them, and those whose names do not say which made them.
TEST(Launcher, LeavesTheRootsOfAnotherNamespace)
{
    const Testing::TemporaryDirectory temporary;
    const Testing::ScopedEnvironment ownTemporaryFolder("TMPDIR", temporary.Path().string());
    constexpr char kKeyFile[] = "tmp/semTESSACQ_COMMON_MEMORY_MUTEX";
    // A root that its launcher let go of, whose objects, if any, this namespace cannot see.
    const auto letGo = [&](const std::string& name) {
        const fs::path root = temporary / name;
        Testing::WriteFile(root / kKeyFile, "");
        Testing::WriteFile(root / "etc/tessacq.conf", "");
        fs::permissions(root, static_cast<fs::perms>(Protocol::MarkedFolder::kMarkedMode));
        return root;
    };
    const fs::path theirs = letGo("tessacq-sim-" + Testing::AnotherIpcNamespaceTag() + "-LetGo");
    const fs::path untagged = letGo("tessacq-sim-LetGo");
    const fs::path ours = letGo("tessacq-sim-" + Protocol::IpcNamespaceTag() + "-LetGo");

    const auto later = Testing::RunProgram(Launcher({"--boards=", "true"}));
    EXPECT_EQ(later.status, 0) << later.errors;
    EXPECT_FALSE(fs::exists(ours)) << ours;
    for (const fs::path& root : {theirs, untagged}) {
        EXPECT_TRUE(fs::is_regular_file(root / kKeyFile)) << root;
        EXPECT_TRUE(fs::is_regular_file(root / "etc/tessacq.conf")) << root;
    }
}

} // namespace
