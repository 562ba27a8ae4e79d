// Users who turn analog settings of a running channel, as sliders do, again and again, one or two at
// once: the frames keep their rate, and each one is whole and newer than the one before. So they do when
// the channel refuses every value.
#include "Bench.h"

#include "support/Files.h"

#include <atomic>
#include <thread>
#include <vector>

using Sim::PixelFormat;

namespace {

constexpr uint32_t kWidth = 100;
/// The least frames of five seconds alone against which a run beside them is judged: a twentieth of them,
/// what the run may lose, is then at least a frame. How many more come depends on the machine's load.
constexpr uint32_t kLeastFramesAlone = 20;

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

/// An ACTIVE channel of the input, whose frames are counted into `counting` while it points anywhere.
class LiveChannel : public testing::TestWithParam<Input> {
protected:
    void SetUp() override
    {
        channel.Set("ColorFormat", "Y8");
        channel.Set("SeqLength_Fr", -1);
        channel.onSignal = [this](const TqCallbackInfo& info) {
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
    }

    /// The frames of five seconds, while `beside` runs.
    void Count(Deliveries& deliveries, const std::function<void(const std::atomic<bool>& done)>& beside)
    {
        counting = &deliveries;
        RunFiveSeconds(beside);
        counting = nullptr;
    }

    OpenSystem system{{GetParam().board}};
    SmallChannel channel{GetParam().connector, GetParam().camFile};
    std::atomic<Deliveries*> counting = nullptr;
};

class LiveSetting : public LiveChannel {};

/// A setting that a thread of its own turns between two values until it is told to stop.
struct Slider {
    const char* name;
    std::array<int32_t, 2> values;
};

// One user, then two at once, each with a slider of their own. Gains above the neutral one, with offsets
// a little below zero, keep the stamp black and white.
TEST_P(LiveSetting, LeavesTheFrameRateAloneAndTheFramesWhole)
{
    const std::vector<std::vector<Slider>> users{{{"Gain", {120, 140}}},
                                                 {{"Gain", {120, 140}}, {"Offset", {-10, -20}}}};
    Deliveries alone;
    Count(alone, [](const std::atomic<bool>&) {});
    EXPECT_GE(alone.frames, kLeastFramesAlone);
    for (const std::vector<Slider>& sliders : users) {
        SCOPED_TRACE(std::to_string(sliders.size()) + " setting threads");
        Deliveries underSets;
        std::atomic<uint32_t> sets = 0, refusals = 0;
        std::vector<int32_t> last(sliders.size());
        Count(underSets, [&](const std::atomic<bool>& done) {
            std::vector<std::thread> threads;
            for (size_t i = 0; i < sliders.size(); ++i)
                threads.emplace_back([&, i] {
                    for (size_t turn = 0; !done; turn ^= 1, ++sets) {
                        last[i] = sliders[i].values[turn];
                        refusals += TqSetParamNmInt(channel.Handle(), sliders[i].name, last[i]) != TQ_OK;
                    }
                });
            for (std::thread& thread : threads)
                thread.join();
        });

        EXPECT_GT(sets, 100u);
        EXPECT_EQ(refusals, 0u);
        EXPECT_GE(underSets.frames * 20, alone.frames * 19)
            << underSets.frames << " frames under " << sets << " sets, " << alone.frames << " without";
        EXPECT_EQ(underSets.damaged, 0u);
        for (size_t i = 0; i < sliders.size(); ++i)
            EXPECT_EQ(channel.Int(sliders[i].name), last[i]);
        EXPECT_EQ(channel.Int("ActualGain"), channel.Int("Gain"))
            << "the last change is the one on the board";
        EXPECT_EQ(channel.Int("ActualOffset"), channel.Int("Offset"));
    }
    EXPECT_EQ(alone.damaged, 0u);
    EXPECT_EQ(channel.Count(kFailure), 0u);
    EXPECT_EQ(channel.Text("ChannelState"), "ACTIVE");
    channel.Set("ChannelState", "IDLE");
}

/// Sets `name` to each of `values` in turn until `done`, counting the sets and those that the channel
/// answers otherwise than with TQ_RANGE_ERROR.
void RefuseUntilDone(const ApiObject& channel, const char* name, std::array<int32_t, 2> values,
                     const std::atomic<bool>& done, std::atomic<uint32_t>& sets,
                     std::atomic<uint32_t>& others)
{
    for (size_t turn = 0; !done; turn ^= 1, ++sets)
        others += TqSetParamNmInt(channel.Handle(), name, values[turn]) != TQ_RANGE_ERROR;
}

class RefusedSetting : public LiveChannel {};

// Two users each drag a slider past its end, again and again, in a program that names no log. The
// refusals take so little of what the frames need that the frames keep their rate, and each is logged.
TEST_P(RefusedSetting, LeavesTheFrameRateAlone)
{
    const int32_t gain = channel.Int("Gain"), offset = channel.Int("Offset");
    Deliveries alone, underRefusals;
    Count(alone, [](const std::atomic<bool>&) {});
    std::atomic<uint32_t> sets = 0, others = 0;
    Count(underRefusals, [&](const std::atomic<bool>& done) {
        std::thread offsets([&] { RefuseUntilDone(channel, "Offset", {500, -500}, done, sets, others); });
        RefuseUntilDone(channel, "Gain", {300, -5}, done, sets, others);
        offsets.join();
    });

    EXPECT_GT(sets, 1000u);
    EXPECT_EQ(others, 0u);
    EXPECT_GE(alone.frames, kLeastFramesAlone);
    EXPECT_GE(underRefusals.frames * 20, alone.frames * 19)
        << underRefusals.frames << " frames under " << sets << " refused sets, " << alone.frames
        << " without";
    EXPECT_EQ(alone.damaged + underRefusals.damaged, 0u);
    EXPECT_EQ(channel.Count(kFailure), 0u);
    EXPECT_EQ(channel.Text("ChannelState"), "ACTIVE");
    EXPECT_EQ(channel.Int("Gain"), gain);
    EXPECT_EQ(channel.Int("Offset"), offset);
    // The latest lines, kept until then, go to the first log named.
    const std::filesystem::path log = system.Root().Path() / "Tessacq.log";
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    const std::string logged = ReadFile(log);
    EXPECT_THAT(logged, testing::ContainsRegex("set (Gain|Offset) of 0x[0-9A-F]+ to (300|-5|500|-500): "
                                               "Value not in range \\(-14\\)\n"));
    channel.Set("ChannelState", "IDLE");
}

const auto kInputs =
    testing::Values(Input{"wardel", "VID2", "PAL.cam", 1}, Input{"talvo", "VID3", "NTSC.cam", 2});
const auto kBoardName = [](const auto& row) { return std::string(row.param.board); };

INSTANTIATE_TEST_SUITE_P(Boards, LiveSetting, kInputs, kBoardName);
INSTANTIATE_TEST_SUITE_P(Boards, RefusedSetting, kInputs, kBoardName);

} // namespace
