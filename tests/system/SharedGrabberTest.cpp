// A grabber that channels of several processes share on one connector stays theirs until the last of them
// lets go of it, or dies.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/IpcObjects.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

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
// claimed twice. While a run of this namespace acquires on X, one of another namespace is refused at
// once and says why; the key files and objects of the first stay as they were, so that a later run here
// still finds the grabber claimed.
TEST(SharedRoot, IsRefusedToARunOfAnotherSystemVNamespaceWhileARunHereUsesIt)
{
    const auto namespaced = InNamespaces({"--ipc"});
    if (const auto* why = std::get_if<std::string>(&namespaced))
        GTEST_SKIP() << *why;
    // The driver of this process stays closed until the end: it comes as the third run.
    const SimulatedSystem system({"ebon"});
    const std::filesystem::path root = system.Root().Path();
    const std::filesystem::path keyFolder = root / "tmp";
    ChildProcess first(
        UnderLauncher(system, "ebon", {BuildDirectory() / "tests/bin/acquiring-client", "0", "X", kCamFile}));
    ASSERT_TRUE(WaitUntil([&] { return first.Output().find("acquiring\n") != std::string::npos; }))
        << first.Errors();
    const IpcObjects objects = IpcObjectsOf(keyFolder);

    std::vector<std::string> command = std::get<std::vector<std::string>>(namespaced);
    const std::vector<std::string> grab = UnderLauncher(
        system, "ebon", {BuildDirectory() / "bin/tessacq-grab", "0", "X", kCamFile, "3", root / "e.pgm"});
    command.insert(command.end(), grab.begin(), grab.end());
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult second = RunProgram(command);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "it waited";
    EXPECT_NE(second.status, 0);
    const std::string refusal = "the common memory cannot be used: the key file " +
                                (keyFolder / "semTESSACQ_COMMON_MEMORY_MUTEX").string() + " of the root " +
                                root.string() +
                                " is used from another System V namespace, whose objects cannot be seen "
                                "from this one: Tessacq service error (-25)\n";
    EXPECT_THAT(second.errors, HasSubstr("libTessacq: " + refusal));
    EXPECT_THAT(ReadFile(root / "opt/tessacq/bin/Tessacq.log"), HasSubstr("] " + refusal));

    EXPECT_EQ(IpcObjectsOf(keyFolder).semaphoreSets, objects.semaphoreSets);
    EXPECT_EQ(IpcObjectsOf(keyFolder).segments, objects.segments);
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    {
        RecordingChannel third(0, "XBIS", kCamFile);
        third.Set("AcqTimeout_ms", 300);
        EXPECT_EQ(third.TrySet("ChannelState", "ACTIVE"), TQ_TIMEOUT) << "the grabber was claimed twice";
        EXPECT_EQ(OpenSystem::Board().Int("GrabberOwner:0"), TQ_Connector_X);
    }
    EXPECT_TRUE(first.IsRunning()) << first.Errors();
    TqCloseDriver();
}

} // namespace
