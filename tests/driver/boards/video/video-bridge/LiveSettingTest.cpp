// A user who turns an analog setting of a running channel, as a slider does, again and again: the frames
// keep their rate, and each one is whole and newer than the one before.
#include "Bench.h"

#include <atomic>
#include <thread>

using Sim::PixelFormat;

namespace {

constexpr uint32_t kWidth = 100;

struct Input {
    const char* board;
    const char* connector;
    const char* camFile;
    uint32_t stampedConnector; ///< what the test card of that input carries in its stamp
};

std::ostream& operator<<(std::ostream& out, const Input& input)
{
    return out << input.board;
}

/// What a channel delivers: frames, and those whose stamp cannot be read or does not follow the one
/// before.
struct Deliveries {
    std::atomic<uint32_t> frames = 0;
    std::atomic<uint32_t> damaged = 0;
    int64_t lastFrame = -1; ///< only the callback thread touches it
};

/// Five seconds of real time, while `beside` runs on a thread of its own until they are over.
void RunFiveSeconds(const std::function<void(const std::atomic<bool>& done)>& beside)
{
    constexpr auto kWindow = std::chrono::seconds(5);
    std::atomic<bool> done = false;
    std::thread helper([&] { beside(done); });
    std::this_thread::sleep_for(kWindow);
    done = true;
    helper.join();
}

class LiveSetting : public testing::TestWithParam<Input> {};

TEST_P(LiveSetting, LeavesTheFrameRateAloneAndTheFramesWhole)
{
    OpenSystem system({GetParam().board});
    SmallChannel channel(GetParam().connector, GetParam().camFile);
    channel.Set("ColorFormat", "Y8");
    channel.Set("SeqLength_Fr", -1);
    std::atomic<Deliveries*> counting = nullptr;
    channel.onSignal = [&](const TqCallbackInfo& info) {
        Deliveries* deliveries = counting;
        if (info.Signal != kFrame || !deliveries)
            return;
        const uint8_t* bytes = ApiObject(info.SignalInfo).Pointer("SurfaceAddr");
        const auto stamp = Sim::TestCard::ReadStamp({PixelFormat::Y8}, kWidth, std::span(bytes, kWidth));
        if (!stamp || stamp->connector != GetParam().stampedConnector ||
            int64_t{stamp->frame} <= deliveries->lastFrame)
            ++deliveries->damaged;
        if (stamp)
            deliveries->lastFrame = stamp->frame;
        ++deliveries->frames;
    };
    ASSERT_EQ(channel.Activate(), TQ_OK);
    ASSERT_TRUE(channel.WaitFor(kFrame));

    Deliveries alone, underSets;
    counting = &alone;
    RunFiveSeconds([](const std::atomic<bool>&) {});
    // Gains at or above the neutral one keep the stamp black and white.
    std::atomic<uint32_t> sets = 0, refusals = 0;
    counting = &underSets;
    RunFiveSeconds([&](const std::atomic<bool>& done) {
        for (int32_t gain = 120; !done; gain = gain == 120 ? 140 : 120, ++sets)
            refusals += TqSetParamNmInt(channel.Handle(), "Gain", gain) != TQ_OK;
    });
    counting = nullptr;

    EXPECT_GT(sets, 100u);
    EXPECT_EQ(refusals, 0u);
    EXPECT_GT(alone.frames, 100u);
    EXPECT_GE(underSets.frames * 4, alone.frames * 3)
        << underSets.frames << " frames under " << sets << " sets, " << alone.frames << " without";
    EXPECT_EQ(alone.damaged + underSets.damaged, 0u);
    EXPECT_EQ(channel.Count(kFailure), 0u);
    EXPECT_EQ(channel.Text("ChannelState"), "ACTIVE");
    EXPECT_EQ(channel.Int("ActualGain"), channel.Int("Gain")) << "the last change is the one on the board";
    channel.Set("ChannelState", "IDLE");
}

INSTANTIATE_TEST_SUITE_P(Boards, LiveSetting,
                         testing::Values(Input{"wardel", "VID2", "PAL.cam", 1},
                                         Input{"talvo", "VID3", "NTSC.cam", 2}),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
