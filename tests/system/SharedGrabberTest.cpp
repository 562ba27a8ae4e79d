// A grabber that channels of several processes share on one connector stays theirs until the last of them
// lets go of it, or dies.
#include "protocol/IpcObjects.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/IpcObjects.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using namespace Testing;
using testing::Contains;
using testing::HasSubstr;

namespace {

constexpr const char* kCamFile = "FreeRun640.cam";

std::vector<std::string> UnderLauncher(const SimulatedSystem& system, const char* board,
                                       std::vector<std::string> program)
{
    std::vector<std::string> command{BuildDirectory() / "bin/tessacq-sim", "--boards", board, "--root",
                                     system.Root().Path()};
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

struct Case {
    const char* board;
    const char* shared; ///< the connector of the two sharers
    int32_t sharedCode; ///< its value
    int grabber;
    const char* other; ///< another connector of the same grabber, or null where the board has none
};

class SharedGrabber : public testing::TestWithParam<Case> {};

TEST_P(SharedGrabber, StaysHeldWhileAnyProcessAcquiresOnIt)
{
    const Case& c = GetParam();
    // This process is the third user of the root: it looks at the board model and asks for the grabber.
    OpenSystem system({c.board});
    ChildProcess first(UnderLauncher(
        system, c.board, {BuildDirectory() / "tests/bin/acquiring-client", "0", c.shared, kCamFile}));
    ASSERT_TRUE(WaitUntil([&] { return first.Output().find("acquiring\n") != std::string::npos; }))
        << first.Errors();

    // The second sharer takes frames on the same connector, and closes.
    const ProgramResult second =
        RunProgram(UnderLauncher(system, c.board,
                                 {BuildDirectory() / "bin/tessacq-grab", "0", c.shared, kCamFile, "3",
                                  system.Root().Path() / "f.pnm"}));
    ASSERT_EQ(second.status, 0) << second.errors;

    EXPECT_EQ(system.Board().Int("GrabberOwner:" + std::to_string(c.grabber)), c.sharedCode);
    if (c.other) {
        RecordingChannel third(0, c.other, kCamFile);
        third.Set("AcqTimeout_ms", 300);
        EXPECT_EQ(third.TrySet("ChannelState", "ACTIVE"), TQ_TIMEOUT);
    }
    EXPECT_TRUE(first.IsRunning()) << first.Errors();

    // The claim of a sharer that dies goes with it.
    ASSERT_EQ(::kill(-first.Id(), SIGKILL), 0);
    first.Wait();
    RecordingChannel third(0, c.other ? c.other : c.shared, kCamFile);
    third.Set("SeqLength_Fr", 1);
    EXPECT_THAT(third.Run(), Contains(TQ_SIG_SURFACE_PROCESSING));
}

INSTANTIATE_TEST_SUITE_P(Boards, SharedGrabber,
                         testing::Values(Case{"ebon", "X", TQ_Connector_X, 0, "XBIS"},
                                         Case{"ebon", "Y", TQ_Connector_Y, 1, "YBIS"},
                                         Case{"wenn", "X", TQ_Connector_X, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.board) + info.param.shared; });

// Runs on one root from two System V namespaces could never share their objects: one grabber could be
// claimed twice. A run of another namespace looks, from here, like a process that marks the root's key
// files as used while none of their objects can be seen; the test is that process. A run here is then
// refused at once and says why, and leaves the key files as they are, so that the other run keeps its
// objects. Once that run has ended, a run here takes the root.
TEST(SharedRoot, IsRefusedToARunOfAnotherSystemVNamespaceWhileARunThereUsesIt)
{
    const SimulatedSystem system({"ebon"});
    const std::filesystem::path root = system.Root().Path();
    const std::filesystem::path keyFolder = root / "tmp";
    std::vector<int> marks;
    for (const char* name : {"semTESSACQ_COMMON_MEMORY_MUTEX", "shmTESSACQ_COMMON_MEMORY"}) {
        const int file = open((keyFolder / name).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0) << name;
        marks.push_back(file);
        ASSERT_TRUE(Protocol::MarkUsed(file)) << name;
    }
    const auto inodeOf = [&](const char* name) {
        struct stat status {};
        EXPECT_EQ(stat((keyFolder / name).c_str(), &status), 0) << name;
        return status.st_ino;
    };
    const auto mutexInode = inodeOf("semTESSACQ_COMMON_MEMORY_MUTEX");
    const auto memoryInode = inodeOf("shmTESSACQ_COMMON_MEMORY");
    ASSERT_TRUE(IpcObjectsOf(keyFolder).semaphoreSets.empty());

    const std::vector<std::string> grab = UnderLauncher(
        system, "ebon", {BuildDirectory() / "bin/tessacq-grab", "0", "X", kCamFile, "3", root / "e.pgm"});
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult refused = RunProgram(grab);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "it waited";
    EXPECT_NE(refused.status, 0);
    const std::string refusal = "the common memory cannot be used: the key file " +
                                (keyFolder / "semTESSACQ_COMMON_MEMORY_MUTEX").string() + " of the root " +
                                root.string() +
                                " is used from another System V namespace, whose objects cannot be seen "
                                "from this one: Tessacq service error (-25)\n";
    EXPECT_THAT(refused.errors, HasSubstr("libTessacq: " + refusal));
    EXPECT_THAT(ReadFile(root / "opt/tessacq/bin/Tessacq.log"), HasSubstr("] " + refusal));
    EXPECT_EQ(inodeOf("semTESSACQ_COMMON_MEMORY_MUTEX"), mutexInode) << "the key file was made anew";
    EXPECT_EQ(inodeOf("shmTESSACQ_COMMON_MEMORY"), memoryInode) << "the key file was made anew";
    EXPECT_TRUE(IpcObjectsOf(keyFolder).semaphoreSets.empty()) << "objects of their own were made";
    EXPECT_TRUE(IpcObjectsOf(keyFolder).segments.empty()) << "objects of their own were made";

    for (const int file : marks)
        close(file);
    const ProgramResult taken = RunProgram(grab);
    EXPECT_EQ(taken.status, 0) << taken.errors;
}

} // namespace
