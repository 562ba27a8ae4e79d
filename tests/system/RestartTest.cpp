// A channel starts again after IDLE, whatever its last run filled and nobody took: a surface that is still
// lent, and frames whose signals still wait. The clock is stepped, so that the pauses are exact.
#include "support/Files.h"
#include "support/Wait.h"
#include "support/system/Boards.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <future>

using namespace Testing;
using namespace std::chrono_literals;

namespace {

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

/// A channel that a program drives with waits alone, with the cluster that it gets by default.
class WaitingChannel : public ApiObject {
public:
    WaitingChannel(const BoardUnderTest& board, const char* connector) : ApiObject(Create())
    {
        Set("DriverIndex", 0);
        Set("Connector", connector);
        Set("CamFile", board.camFile);
        Set("ColorFormat", board.colorFormat);
        Set("SignalEnable:1", "ON");
    }
    WaitingChannel(const WaitingChannel&) = delete;
    ~WaitingChannel() { TqDelete(Handle()); }

private:
    static TqHandle Create()
    {
        TqHandle channel = 0;
        Require(TqCreate(TQ_CHANNEL, &channel), "TqCreate");
        return channel;
    }
};

class Restart : public testing::TestWithParam<BoardUnderTest> {
protected:
    /// Runs a call that blocks until the machine moves, while the clock moves.
    template <typename Call>
    auto Played(Call call)
    {
        auto result = std::async(std::launch::async, call);
        EXPECT_TRUE(system.PlayUntil([&] { return result.wait_for(0s) == std::future_status::ready; }));
        return result.get();
    }

    void Pause(Sim::Duration duration)
    {
        Sim::Clock& clock = system.Machine().GetClock();
        const Sim::Time end = clock.Now() + duration;
        ASSERT_TRUE(system.PlayUntil([&] { return clock.Now() >= end; }));
    }

    TqStatus SetState(const ApiObject& channel, const char* state)
    {
        return Played([&] { return channel.TrySet("ChannelState", state); });
    }

    /// The frame number that the test card stamped into the surface of signal 1; nothing for another picture.
    std::optional<uint32_t> FrameNumberOf(TqHandle surface) const
    {
        const Frame frame = Frame::Of(surface);
        if (!ShowsTestCard(frame, {GetParam().pixels}, GetParam().cardConnector))
            return std::nullopt;
        const auto stamp = Sim::TestCard::ReadStamp(
            {GetParam().pixels}, frame.width,
            std::span(frame.planes.at(0).bytes).first(frame.planes.at(0).pitchBytes));
        return stamp ? std::optional(stamp->frame) : std::nullopt;
    }

    /// One wait for a frame, as a program makes it; the surface stays lent until the next wait.
    std::optional<uint32_t> TakeFrame(const ApiObject& channel)
    {
        TqCallbackInfo info{};
        const TqStatus status =
            Played([&] { return TqWaitSignal(channel.Handle(), kFrame, kPatience.count(), &info); });
        return status == TQ_OK ? FrameNumberOf(info.SignalInfo) : std::nullopt;
    }

    /// Frames keep coming, each later than the one before, though the first may be the last run's.
    void ExpectFramesFlow(const ApiObject& channel)
    {
        std::optional<uint32_t> previous;
        for (int i = 0; i < 4; ++i) {
            const std::optional<uint32_t> frame = TakeFrame(channel);
            ASSERT_TRUE(frame) << "wait " << i << " brought no good frame";
            EXPECT_TRUE(!previous || *frame > *previous) << *frame << " after " << *previous;
            previous = frame;
        }
    }

    /// The log of this machine, from now on.
    std::filesystem::path KeepLog()
    {
        const std::filesystem::path log = system.Root().Path() / "Tessacq.log";
        Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
        return log;
    }

    OpenSystem system{{GetParam().name}, Sim::Clock::Mode::Stepped};
};

TEST_P(Restart, StartsAgainAfterPausesThatLeftFramesUntaken)
{
    const struct {
        int32_t sequenceFrames;
        std::chrono::milliseconds pause;
    } cases[] = {{-1, 20ms}, {-1, 200ms}, {3, 20ms}, {3, 200ms}, {1, 200ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sequenceFrames) + " frames, pause of " +
                     std::to_string(c.pause.count()));
        WaitingChannel channel(GetParam(), GetParam().connector);
        channel.Set("SeqLength_Fr", c.sequenceFrames);
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_EQ(SetState(channel, "ACTIVE"), TQ_OK);
            ASSERT_TRUE(TakeFrame(channel));
            Pause(c.pause);
            ASSERT_EQ(SetState(channel, "IDLE"), TQ_OK);
        }
        channel.Set("SeqLength_Fr", -1);
        ASSERT_EQ(SetState(channel, "ACTIVE"), TQ_OK);
        ExpectFramesFlow(channel);
        ASSERT_EQ(SetState(channel, "IDLE"), TQ_OK);
    }
}

TEST_P(Restart, StartsAgainWhileACallbackSlowerThanTheFramesHoldsOne)
{
    std::mutex callbackLock;
    std::atomic<bool> isCallbackWaiting = false;
    RecordingChannel channel(0, GetParam().connector, GetParam().camFile);
    channel.Set("ColorFormat", GetParam().colorFormat);
    channel.Set("SurfaceCount", 0);
    channel.Set("SeqLength_Fr", -1);
    channel.onSignal = [&](const TqCallbackInfo& info) {
        if (info.Signal == kFrame) {
            isCallbackWaiting = true;
            const std::lock_guard lock(callbackLock);
        }
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::unique_lock lock(callbackLock);
        isCallbackWaiting = false;
        ASSERT_EQ(Played([&] { return channel.Activate(); }), TQ_OK);
        ASSERT_TRUE(system.PlayUntil([&] { return isCallbackWaiting.load(); }));
        Pause(200ms);
        ASSERT_EQ(SetState(channel, "IDLE"), TQ_OK);
        ASSERT_EQ(Played([&] { return channel.Activate(); }), TQ_OK);
        lock.unlock();
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kFrame) >= 4; }));
        ASSERT_EQ(SetState(channel, "IDLE"), TQ_OK);
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kEnd) >= 1; }));
        for (const Frame& frame : channel.Frames())
            EXPECT_TRUE(ShowsTestCard(frame, {GetParam().pixels}, GetParam().cardConnector));
    }
}

// A change that needs new surfaces cannot be made while one is lent; the start says which, and how to give
// it back, and works once it is back.
TEST_P(Restart, RefusesANewClusterWhileASurfaceIsLentAndSaysWhich)
{
    const std::filesystem::path log = KeepLog();
    WaitingChannel channel(GetParam(), GetParam().connector);
    channel.Set("SeqLength_Fr", -1);
    ASSERT_EQ(SetState(channel, "ACTIVE"), TQ_OK);
    TqCallbackInfo info{};
    ASSERT_TRUE(system.PlayUntil([&] { return TqWaitSignal(channel.Handle(), kFrame, 0, &info) == TQ_OK; }));
    ASSERT_EQ(SetState(channel, "IDLE"), TQ_OK);

    channel.Set("SurfaceCount", 3);
    EXPECT_EQ(SetState(channel, "ACTIVE"), TQ_CLUSTER_BUSY);
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%X", info.SignalInfo);
    EXPECT_THAT(ReadFile(log),
                testing::HasSubstr(std::string("the surface ") + handle +
                                   " is lent to the application, and the channel needs new "
                                   "surfaces: wait again, or return from the callback, to give "
                                   "it back: Cluster busy (-24)\n"));

    // The thread's next wait gives the surface back, even one for a signal that does not come.
    EXPECT_EQ(TqWaitSignal(channel.Handle(), kEnd, 0, &info), TQ_TIMEOUT);
    ASSERT_EQ(SetState(channel, "ACTIVE"), TQ_OK);
    ExpectFramesFlow(channel);
    EXPECT_EQ(SetState(channel, "IDLE"), TQ_OK);
}

std::string NameOf(const testing::TestParamInfo<BoardUnderTest>& row)
{
    return TestNameOf(row.param.name);
}

INSTANTIATE_TEST_SUITE_P(Boards, Restart, testing::ValuesIn(kEveryFamily), NameOf);

// The two connectors of one Ebon grabber, each channel with a run that leaves its frames untaken in turn.
class RestartInTurns : public Restart {};

TEST_P(RestartInTurns, TwoChannelsOfOneGrabberStartEachTime)
{
    WaitingChannel x(GetParam(), "X");
    WaitingChannel xbis(GetParam(), "XBIS");
    for (int turn = 0; turn < 12; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const WaitingChannel& channel = turn % 2 == 0 ? x : xbis;
        channel.Set("SeqLength_Fr", turn % 3 == 0 ? 3 : -1);
        ASSERT_EQ(SetState(channel, "ACTIVE"), TQ_OK);
        ASSERT_TRUE(TakeFrame(channel));
        Pause(100ms);
        ASSERT_EQ(SetState(channel, "IDLE"), TQ_OK);
    }
    x.Set("SeqLength_Fr", -1);
    ASSERT_EQ(SetState(x, "ACTIVE"), TQ_OK);
    ExpectFramesFlow(x);
    EXPECT_EQ(SetState(x, "IDLE"), TQ_OK);
}

constexpr BoardUnderTest kEbon[] = {{"ebon", "X", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8}};
INSTANTIATE_TEST_SUITE_P(Boards, RestartInTurns, testing::ValuesIn(kEbon), NameOf);

} // namespace
