// What every board must do, whatever its family, seen through the C API.
#include "support/Wait.h"
#include "support/system/Boards.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

using namespace Testing;
using Sim::PixelFormat;
using testing::ElementsAre;

namespace {

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

class Conformance : public testing::TestWithParam<BoardUnderTest> {
protected:
    Conformance() { channel.Set("ColorFormat", GetParam().colorFormat); }

    void ExpectThreeGoodFrames(RowOrder order = RowOrder::TopDown)
    {
        channel.Set("SeqLength_Fr", 3);
        EXPECT_THAT(channel.Run(), ElementsAre(TQ_SIG_START_ACQUISITION_SEQUENCE, kFrame, kFrame, kFrame,
                                               TQ_SIG_END_ACQUISITION_SEQUENCE, kEnd));
        EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
        const std::vector<Frame> frames = channel.Frames();
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(ShowsTestCard(frames[i], {GetParam().pixels}, GetParam().cardConnector, order));
            EXPECT_FALSE(i > 0 && frames[i].planes == frames[i - 1].planes) << "the same picture twice";
        }
    }

    void StartEndlessly()
    {
        channel.Set("SeqLength_Fr", -1);
        Require(channel.Activate(), "ChannelState = ACTIVE");
    }

    // The callbacks use these, so they outlive the channel.
    std::mutex callbackLock;
    std::atomic<bool> isCallbackWaiting = false;
    std::atomic<TqHandle> reserved = 0;
    std::atomic<int> reservedDeliveries = 0;

    OpenSystem system{{GetParam().name}};
    RecordingChannel channel{0, GetParam().connector, GetParam().camFile};
};

TEST_P(Conformance, DeliversExactlyTheFramesAskedForRunAfterRun)
{
    ExpectThreeGoodFrames();
    ExpectThreeGoodFrames();
    channel.Set("ImageFlipY", "ON");
    ExpectThreeGoodFrames(RowOrder::BottomUp);
}

TEST_P(Conformance, LeavesAReservedSurfaceAloneUntilItIsFreed)
{
    channel.onSignal = [this](const TqCallbackInfo& info) {
        if (info.Signal != kFrame)
            return;
        if (reserved == 0) {
            ApiObject(info.SignalInfo).Set("SurfaceState", "RESERVED");
            reserved = info.SignalInfo;
        }
        reservedDeliveries += info.SignalInfo == reserved;
    };
    StartEndlessly();
    ASSERT_TRUE(channel.WaitFor(kFrame, 9));
    EXPECT_EQ(reservedDeliveries, 1);
    EXPECT_TRUE(Frame::Of(reserved).planes == channel.Frames().front().planes);

    ApiObject(reserved).Set("SurfaceState", "FREE");
    EXPECT_TRUE(WaitUntil([this] { return reservedDeliveries > 1; }));
}

TEST_P(Conformance, StopsInMidFrameWhileTheCallbackIsHeldUp)
{
    channel.onSignal = [this](const TqCallbackInfo& info) {
        if (info.Signal == kFrame) {
            isCallbackWaiting = true;
            const std::lock_guard lock(callbackLock);
        }
    };
    {
        const std::lock_guard lock(callbackLock);
        StartEndlessly();
        ASSERT_TRUE(WaitUntil([this] { return isCallbackWaiting.load(); }));
        channel.Set("ChannelState", "IDLE");
        EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    }
    ASSERT_TRUE(channel.WaitFor(kEnd));
    EXPECT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);

    // A second signal 12, or a late frame, would show among the signals of the next run.
    EXPECT_EQ(channel.Count(kEnd), 1u);
    ExpectThreeGoodFrames();
}

TEST_P(Conformance, TakesRepeatedStatesAndDeletionWhileActive)
{
    channel.Set("ChannelState", "IDLE");
    StartEndlessly();
    channel.Set("ChannelState", "ACTIVE");
    ASSERT_TRUE(channel.WaitFor(kFrame, 2));
    EXPECT_EQ(channel.Count(TQ_SIG_START_ACQUISITION_SEQUENCE), 1u);
    EXPECT_EQ(channel.Count(kEnd), 0u);

    // The machine fails the test if the board goes on writing to the surfaces.
    EXPECT_EQ(TqDelete(channel.Handle()), TQ_OK);
    RecordingChannel next(0, GetParam().connector, GetParam().camFile);
    next.Set("SeqLength_Fr", 1);
    next.Run();
    EXPECT_EQ(next.Count(kFrame), 1u);
}

std::string NameOf(const testing::TestParamInfo<BoardUnderTest>& row)
{
    return TestNameOf(row.param.name);
}

INSTANTIATE_TEST_SUITE_P(Boards, Conformance, testing::ValuesIn(kEveryFamily), NameOf);

// The rows' tests are named by the same rule, which takes a board named with a hyphen.
class RowNames : public testing::TestWithParam<BoardUnderTest> {};

TEST_P(RowNames, TakeTheBoardsNameWithoutItsHyphen)
{
    EXPECT_THAT(testing::UnitTest::GetInstance()->current_test_info()->name(),
                testing::EndsWith("/dravo_cp"));
}

constexpr BoardUnderTest kHyphenated[] = {{"dravo-cp", "X", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8}};
INSTANTIATE_TEST_SUITE_P(Boards, RowNames, testing::ValuesIn(kHyphenated), NameOf);

} // namespace
