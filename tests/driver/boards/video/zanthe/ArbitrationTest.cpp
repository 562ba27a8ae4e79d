// How a Zanthe board hands out its grabbers: each request goes to the board model, as a channel makes it.
#include "api/Library.h"
#include "boards/video/zanthe/BoardEbon.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/SimulatedSystem.h"

#include <gmock/gmock.h>

namespace Driver {
namespace {

using Testing::BuildDirectory;
using testing::ElementsAre;
using testing::IsEmpty;

/// The driver open on one simulated board, whose object the test asks directly.
class Arbitration {
public:
    explicit Arbitration(const char* board) : system_({board}), boardName_(board)
    {
        EXPECT_EQ(TqOpenDriver(nullptr), TQ_OK);
        board_ = std::dynamic_pointer_cast<CBoardZanthe>(FindBoard(TQ_BOARD));
        EXPECT_NE(board_, nullptr);
    }
    ~Arbitration() { TqCloseDriver(); }

    /// Both as a channel asks: with the board's state lock held.
    int Acquire(int32_t connector, std::vector<ConnectorSetting> settings = {})
    {
        settings.push_back({kNoParameter, 0});
        const std::lock_guard lock(board_->StateLock());
        return board_->AcquireConnector(connector, settings);
    }
    int Release(int32_t connector)
    {
        const std::lock_guard lock(board_->StateLock());
        return board_->ReleaseConnector(connector);
    }

    static int32_t Value(const std::string& name)
    {
        int32_t value = -1;
        EXPECT_EQ(TqGetParamNmInt(TQ_BOARD, name.c_str(), &value), TQ_OK) << name;
        return value;
    }

    CBoardEbon& Ebon() { return dynamic_cast<CBoardEbon&>(*board_); }
    /// A file of the board's device, as another part of this process would open it.
    Testing::DeviceClient Client() { return {system_.Machine(), "/dev/" + boardName_ + "0"}; }
    const Testing::SimulatedSystem& System() const { return system_; }

private:
    Testing::SimulatedSystem system_;
    std::string boardName_;
    std::shared_ptr<CBoardZanthe> board_;
};

/// While it lives, the library takes its models from a folder of test models before its own.
class TestModels {
public:
    explicit TestModels(const std::string& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(BuildDirectory() / "tests" / folder);
    }
    ~TestModels() { std::filesystem::current_path(previous_); }
    TestModels(const TestModels&) = delete;
    TestModels& operator=(const TestModels&) = delete;

private:
    std::filesystem::path previous_;
};

/// What the board posts when it asks the channels of `grabber` to let go, and none of them listens.
KernelEvent ReleaseRequestFor(uint32_t grabber)
{
    return {Protocol::kEventConnector, kPleaseReleaseGrabber, grabber};
}

TEST(ZantheArbitration, TheModelAcceptsWhatTheBoardCanServe)
{
    const struct {
        const char* board;
        int32_t connector;
        int answer;
        int owningGrabber; ///< whose GrabberOwner names the connector afterwards, or -1
    } cases[] = {
        {"ebon", TQ_Connector_STEREOXY, 0, 0},
        {"ebon", TQ_Connector_YBIS, 1, 1},
        {"ebon", TQ_Connector_ZBIS, 2, 2},
        {"wenn", TQ_Connector_X, 0, 0},
        {"wenn", TQ_Connector_CAM2, 0, 0},
        {"wenn", TQ_Connector_Y, kConnectorImpossible, -1},
        {"wenn", TQ_Connector_ZBIS, kConnectorImpossible, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + std::to_string(c.connector));
        Arbitration board(c.board);
        Testing::DeviceClient client = board.Client();
        const uint32_t list = client.CreateEventList();
        EXPECT_EQ(board.Acquire(c.connector), c.answer);
        if (c.owningGrabber >= 0) {
            EXPECT_EQ(board.Value("ConfigGrabber"), 13);
            const std::string owner = "GrabberOwner:" + std::to_string(c.owningGrabber);
            EXPECT_NE(board.Value(owner), 0);
            EXPECT_EQ(board.Release(c.connector), 0);
            EXPECT_EQ(board.Value(owner), 0);
        } else {
            EXPECT_EQ(board.Value("NextConfigGrabber"), 1);
        }
        EXPECT_THAT(client.PendingEvents(list), IsEmpty()) << "nobody is asked to let go";
    }
}

TEST(ZantheArbitration, AnotherConnectorOfAGrabberThatThisProcessHoldsIsAskedOfTheModel)
{
    Arbitration board("ebon");
    CBoardEbon& ebon = board.Ebon();
    Testing::DeviceClient client = board.Client();
    const uint32_t list = client.CreateEventList();
    ASSERT_EQ(board.Acquire(TQ_Connector_STEREOXY), 0);
    ASSERT_EQ(board.Acquire(TQ_Connector_Z,
                            {{ebon.ConfigTimUnitNIndex(), 2}, {ebon.ConfigClkSynthFreqIndex(), 40000000}}),
              2);

    EXPECT_EQ(board.Acquire(TQ_Connector_ZBIS,
                            {{ebon.ConfigTimUnitNIndex(), 3}, {ebon.ConfigClkSynthFreqIndex(), 50000000}}),
              kConnectorBusy);
    EXPECT_EQ(board.Value("ConfigTimUnitN"), 3);
    EXPECT_EQ(board.Value("ConfigClkSynthFreq"), 50000000);
    EXPECT_EQ(board.Value("ConfigGrabber"), 6);
    EXPECT_EQ(board.Value("NextConfigGrabber"), 6);
    EXPECT_THAT(client.PendingEvents(list), ElementsAre(ReleaseRequestFor(2)));

    // A second channel on the connector itself would be let in by the model, and is told to wait at once.
    EXPECT_EQ(board.Acquire(TQ_Connector_Z, {{ebon.ConfigClkSynthFreqIndex(), 60000000}}), kConnectorBusy);
    EXPECT_EQ(board.Value("ConfigClkSynthFreq"), 50000000);
    EXPECT_EQ(board.Value("ConfigGrabber"), 6);
    EXPECT_THAT(client.PendingEvents(list), ElementsAre(ReleaseRequestFor(2)));

    EXPECT_EQ(board.Value("GrabberOwner:2"), TQ_Connector_Z);
    EXPECT_EQ(board.Release(TQ_Connector_Z), 0);
    EXPECT_EQ(board.Value("GrabberOwner:2"), 0);
    EXPECT_EQ(board.Value("GrabberOwner:0"), TQ_Connector_STEREOXY);
}

TEST(ZantheArbitration, ARefusedRequestLeavesThisProcessAmongTheSharersOfItsConnector)
{
    Arbitration board("ebon");
    ASSERT_EQ(board.Acquire(TQ_Connector_X), 0);
    EXPECT_EQ(board.Acquire(TQ_Connector_XBIS), kConnectorBusy);

    // Another process takes frames on X beside this one, and closes: the grabber stays with this process.
    const std::filesystem::path root = board.System().Root().Path();
    const Testing::ProgramResult sharer = Testing::RunProgram(
        {BuildDirectory() / "bin/tessacq-sim", "--boards", "ebon", "--root", root,
         BuildDirectory() / "bin/tessacq-grab", "0", "X", "FreeRun640.cam", "3", root / "f.pnm"});
    ASSERT_EQ(sharer.status, 0) << sharer.errors;
    EXPECT_EQ(board.Value("GrabberOwner:0"), TQ_Connector_X);
    EXPECT_EQ(board.Release(TQ_Connector_X), 0);
    EXPECT_EQ(board.Value("GrabberOwner:0"), 0);
}

TEST(ZantheArbitration, AReleaseThatTheModelLeavesPendingKeepsTheGrabberWithThisProcess)
{
    const TestModels models("pending-release-zanthe-models");
    Arbitration board("ebon");
    ASSERT_EQ(board.Acquire(TQ_Connector_X), 0);
    ASSERT_EQ(board.Release(TQ_Connector_X), kConnectorReleasePending);
    EXPECT_EQ(board.Value("GrabberOwner:0"), TQ_Connector_X);

    // The grabber is still this process's: a channel of it on the connector waits, and the model is not
    // asked.
    EXPECT_EQ(board.Acquire(TQ_Connector_X), kConnectorBusy);
    EXPECT_EQ(board.Value("ConfigGrabber"), 1);
}

} // namespace
} // namespace Driver
