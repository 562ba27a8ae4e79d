// A process killed while it holds a board leaves the machine-wide state of its root usable: the next
// process under the same root opens the driver and grabs.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/IpcObjects.h"
#include "support/ScopedEnvironment.h"
#include "support/Wait.h"

#include "protocol/IpcObjects.h"
#include "protocol/MarkedFolder.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

struct Family {
    const char* board;
    const char* connector;
    const char* camFile;
    const char* nextConnector; ///< of the next process: one that needs the same grabber, where there is one
};

constexpr Family kFamilies[] = {
    {"quelt2", "VID4", "PAL.cam", "VID4"}, {"wardel", "VID7", "PAL.cam", "VID7"},
    {"talvo", "VID3", "NTSC.cam", "VID3"}, {"orvane", "A", "FreeRun640.cam", "A"},
    {"prell", "X", "FreeRun640.cam", "X"}, {"ebon", "X", "FreeRun640.cam", "XBIS"},
    {"wenn", "X", "FreeRun640.cam", "X"},
};

constexpr int kKills = 3;

/// The points of a holder's life, from open to mid-frame, as the acquiring client names them.
constexpr const char* kStages[] = {"open", "claimed", "ready", "active", "acquiring"};

/// The program that the launcher started: its only child.
pid_t ProgramOf(pid_t launcher)
{
    std::ifstream children("/proc/" + std::to_string(launcher) + "/task/" + std::to_string(launcher) +
                           "/children");
    pid_t program = -1;
    children >> program;
    return program;
}

std::vector<std::string> UnderLauncher(const std::filesystem::path& root, const Family& family,
                                       std::vector<std::string> program)
{
    std::vector<std::string> command{BuildDirectory() / "bin/tessacq-sim", "--boards", family.board, "--root",
                                     root};
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

/// Starts the acquiring client under the launcher, and waits until it has reached `stage`.
std::unique_ptr<ChildProcess> StartHolder(const std::filesystem::path& root, const Family& family,
                                          const std::string& stage)
{
    auto holder = std::make_unique<ChildProcess>(UnderLauncher(
        root, family,
        {BuildDirectory() / "tests/bin/acquiring-client", "0", family.connector, family.camFile, stage}));
    EXPECT_TRUE(WaitUntil([&] {
                    return holder->Output().find(stage + "\n") != std::string::npos || !holder->IsRunning();
                }) &&
                holder->IsRunning())
        << holder->Errors();
    return holder;
}

void KillProgramOf(ChildProcess& launcher)
{
    const pid_t program = ProgramOf(launcher.Id());
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    EXPECT_EQ(launcher.Wait(), 128 + SIGKILL) << launcher.Errors();
}

/// Grabs three frames from the board in a process of its own, as the next user of the board would.
void ExpectGrab(const std::filesystem::path& root, const Family& family, const char* connector)
{
    const std::filesystem::path picture = root / "frame.pnm";
    std::filesystem::remove(picture);
    const ProgramResult grab = RunProgram(UnderLauncher(
        root, family, {BuildDirectory() / "bin/tessacq-grab", "0", connector, family.camFile, "3", picture}));
    EXPECT_EQ(grab.status, 0) << grab.errors;
    EXPECT_THAT(grab.output, HasSubstr("Saved frame 3"));
    EXPECT_TRUE(std::filesystem::exists(picture) && std::filesystem::file_size(picture) > 640u * 480u);
}

class KilledClient : public testing::TestWithParam<Family> {};

TEST_P(KilledClient, LeavesTheRootToTheNextProcess)
{
    const Family& family = GetParam();
    const TemporaryDirectory root;
    for (int kill = 0; kill < kKills; ++kill)
        KillProgramOf(*StartHolder(root.Path(), family, "acquiring"));
    ExpectGrab(root.Path(), family, family.connector);
}

TEST_P(KilledClient, LeavesItsBoardToTheNextProcessWhileTheRootStaysInUse)
{
    // Another process keeps the root's common memory in use, so that what each holder leaves there stays.
    const Family& family = GetParam();
    const TemporaryDirectory root;
    auto bystander = StartHolder(root.Path(), family, "open");
    for (const std::string stage : kStages) {
        SCOPED_TRACE("killed once " + stage);
        const auto holder = StartHolder(root.Path(), family, stage);
        KillProgramOf(*holder);
        ExpectGrab(root.Path(), family, family.nextConnector);
    }
    EXPECT_TRUE(bystander->IsRunning()) << bystander->Errors();

    // Ended as a test's handle ends it, the bystander dies as the root's last user and leaves the
    // common memory and its locks; the next process under the root takes them away.
    bystander.reset();
    const IpcObjects left = IpcObjectsOf(root / "tmp");
    EXPECT_THAT(left.segments, Not(IsEmpty()));
    ExpectGrab(root.Path(), family, family.nextConnector);
    EXPECT_THAT(IpcObjectsOf(root / "tmp").segments, IsEmpty());
    EXPECT_THAT(IpcObjectsOf(root / "tmp").semaphoreSets, IsEmpty());
    EXPECT_THAT(Surviving(left).segments, IsEmpty());
    EXPECT_THAT(Surviving(left).semaphoreSets, IsEmpty());
}

// A root whose last user was killed keeps the objects that it left only as long as the folder lasts, be
// the root the folder itself or one inside it, as a test keeps a machine for several runs.
TEST(KilledClientRoot, TakesWhatItsLastUserLeftAlongWhenItGoes)
{
    for (const char* machine : {"", "kept/machine"}) {
        SCOPED_TRACE(machine);
        IpcObjects left;
        {
            const TemporaryDirectory folder;
            const std::filesystem::path root = folder / machine;
            KillProgramOf(*StartHolder(root, kFamilies[0], "acquiring"));
            left = IpcObjectsOf(root / "tmp");
            ASSERT_THAT(left.segments, Not(IsEmpty()));
            ASSERT_THAT(left.semaphoreSets, Not(IsEmpty()));
        }
        EXPECT_THAT(Surviving(left).segments, IsEmpty());
        EXPECT_THAT(Surviving(left).semaphoreSets, IsEmpty());
    }
}

// What a root's clean-up removes is what the driver itself would: an object that nobody uses, and only
// while nobody holds its key file, as a process does from making the object until it counts as its user.
TEST(KilledClientRoot, KeepsTheObjectsThatAProcessIsMakingOrUses)
{
    const TemporaryDirectory root;
    const auto makeKeyFile = [&](const std::string& name) {
        WriteFile(root / "tmp" / name, "");
        return root / "tmp" / name;
    };
    const auto keyOf = [](const std::filesystem::path& keyFile) {
        return Protocol::IpcKeyOf(keyFile.c_str());
    };
    const auto holdFile = [](const std::filesystem::path& keyFile) {
        const int held = open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(flock(held, LOCK_EX), 0);
        return held;
    };

    const std::filesystem::path beingMadeFile = makeKeyFile("semBeingMade");
    const int beingMade = semget(keyOf(beingMadeFile), 2, IPC_CREAT | 0600);
    const std::filesystem::path openedFile = makeKeyFile("semOpened");
    const int opened = semget(keyOf(openedFile), 2, IPC_CREAT | 0600);
    sembuf countAsOpener{1, 1, SEM_UNDO};
    ASSERT_EQ(semop(opened, &countAsOpener, 1), 0);
    const std::filesystem::path attachingFile = makeKeyFile("shmAttaching");
    const int attaching = shmget(keyOf(attachingFile), 4096, IPC_CREAT | 0600);
    ASSERT_GE(beingMade, 0);
    ASSERT_GE(attaching, 0);
    const int heldFiles[] = {holdFile(beingMadeFile), holdFile(attachingFile)};

    RemoveAbandonedIpcObjects(root / "tmp");
    EXPECT_THAT(Surviving({{beingMade, opened}, {attaching}}).semaphoreSets, ElementsAre(beingMade, opened));
    EXPECT_THAT(Surviving({{}, {attaching}}).segments, ElementsAre(attaching));
    EXPECT_TRUE(std::filesystem::exists(beingMadeFile) && std::filesystem::exists(attachingFile));

    for (const int held : heldFiles)
        close(held);
    RemoveAbandonedIpcObjects(root / "tmp");
    EXPECT_THAT(Surviving({{beingMade, opened}, {attaching}}).semaphoreSets, ElementsAre(opened));
    EXPECT_THAT(Surviving({{}, {attaching}}).segments, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(beingMadeFile) || std::filesystem::exists(attachingFile));
    EXPECT_TRUE(std::filesystem::exists(openedFile));
    semctl(opened, 0, IPC_RMID);
}

// A run that was interrupted leaves the folders of the tests that it killed, with the objects of their
// roots. The next run takes away what nobody uses any more, and only that, and only what this user's
// tests left: root could remove another user's too, as the suite shows where it runs as root.
TEST(InterruptedRun, LeavesToTheNextRunWhatItsKilledTestsHeld)
{
    const TemporaryDirectory temporary;
    const ScopedEnvironment ownTemporaryFolder("TMPDIR", temporary.Path().string());
    const auto keyOf = [](const std::filesystem::path& keyFile) {
        return Protocol::IpcKeyOf(keyFile.c_str());
    };
    // A test that is killed with its folder and a set in its root; the set may outlive it, still open. The
    // folder may then belong to another user.
    const auto killedTest = [&](bool setOutlivesIt, std::optional<uid_t> owner = std::nullopt) {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        const pid_t test = fork();
        if (test == 0) {
            const auto* folder = new TemporaryDirectory;
            WriteFile(*folder / "tmp/semLeft", "");
            const int set = semget(keyOf(*folder / "tmp/semLeft"), 2, IPC_CREAT | 0600);
            // Counted without undo, it stays counted after the test dies, as another user's opening would.
            sembuf countAsOpener{1, 1, 0};
            if (setOutlivesIt)
                semop(set, &countAsOpener, 1);
            for (const auto& path : {folder->Path(), *folder / "tmp", *folder / "tmp/semLeft"})
                if (owner && lchown(path.c_str(), *owner, -1) != 0)
                    _exit(1);
            (void)!write(pipeEnds[1], &set, sizeof set);
            pause();
        }
        close(pipeEnds[1]);
        int set = -1;
        EXPECT_EQ(read(pipeEnds[0], &set, sizeof set), static_cast<ssize_t>(sizeof set));
        close(pipeEnds[0]);
        kill(test, SIGKILL);
        waitpid(test, nullptr, 0);
        return set;
    };
    const int abandoned = killedTest(false);
    const int stillOpen = killedTest(true);
    std::vector<int> otherUsers;
    if (const passwd* nobody = getpwnam("nobody"); geteuid() == 0 && nobody)
        otherUsers.push_back(killedTest(false, nobody->pw_uid));
    const TemporaryDirectory living;
    // Named as a folder of this namespace.
    const std::string unmarked = "tessacq-test-" + Protocol::IpcNamespaceTag() + "-unmarked";
    std::filesystem::create_directory(temporary / unmarked);
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(temporary.Path()), {});
    };
    ASSERT_EQ(entries(), 4 + std::ssize(otherUsers));

    const std::vector<std::filesystem::path> removed = RemoveAbandonedTemporaryDirectories(temporary.Path());
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_THAT(Surviving({{abandoned, stillOpen}, {}}).semaphoreSets, ElementsAre(stillOpen));
    EXPECT_EQ(Surviving({otherUsers, {}}).semaphoreSets, otherUsers);
    EXPECT_TRUE(std::filesystem::exists(living.Path()));
    EXPECT_TRUE(std::filesystem::exists(temporary / unmarked));
    EXPECT_EQ(entries(), 3 + std::ssize(otherUsers));
    semctl(stillOpen, 0, IPC_RMID);
    for (const int set : otherUsers)
        semctl(set, 0, IPC_RMID);
}

// A folder whose objects a process still uses keeps their key files, by which alone they can be found:
// it stays when the test ends, and the next run removes it once they are abandoned.
TEST(InterruptedRun, LeavesToTheNextRunTheFolderOfATestWhoseObjectsAreStillInUse)
{
    const TemporaryDirectory temporary;
    const ScopedEnvironment ownTemporaryFolder("TMPDIR", temporary.Path().string());
    std::filesystem::path keyFile;
    int set = -1;
    {
        const TemporaryDirectory folder;
        keyFile = folder / "machine/tmp/semStillOpen";
        WriteFile(keyFile, "");
        set = semget(Protocol::IpcKeyOf(keyFile.c_str()), 2, IPC_CREAT | 0600);
        sembuf countAsOpener{1, 1, SEM_UNDO};
        ASSERT_EQ(semop(set, &countAsOpener, 1), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(keyFile));
    EXPECT_THAT(RemoveAbandonedTemporaryDirectories(temporary.Path()), IsEmpty());

    sembuf closeAsOpener{1, -1, SEM_UNDO};
    ASSERT_EQ(semop(set, &closeAsOpener, 1), 0);
    EXPECT_THAT(RemoveAbandonedTemporaryDirectories(temporary.Path()), testing::SizeIs(1));
    EXPECT_FALSE(std::filesystem::exists(keyFile));
    EXPECT_THAT(Surviving({{set}, {}}).semaphoreSets, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Families, KilledClient, testing::ValuesIn(kFamilies),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
