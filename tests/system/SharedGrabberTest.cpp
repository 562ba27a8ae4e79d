// A grabber that channels of several processes share on one connector stays theirs until the last of them
// lets go of it, or dies.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <csignal>

using namespace Testing;
using testing::Contains;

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

} // namespace
