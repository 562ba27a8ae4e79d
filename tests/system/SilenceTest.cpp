// A camera that falls silent, interrupts that go astray, and a consumer slower than the camera, on a board
// of each family.
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <future>

using namespace Testing;
using namespace std::chrono_literals;
using Sim::PixelFormat;

namespace {

struct Family {
    const char* board;
    const char* connector;
    const char* camFile;
    uint32_t cardConnector; ///< what the test card of that connector calls it
    const char* colorFormat;
    PixelFormat pixels;
    bool survivesLostInterrupts;
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kIsSanitized = true;
#else
constexpr bool kIsSanitized = false;
#endif

// A Quelt's chip captures on through lost interrupts, and under the sanitizers the simulated capture costs
// this process more CPU time than the silence allows.
constexpr Family kFamilies[] = {
    {"quelt2", "VID4", "PAL.cam", 3, "RGB24", PixelFormat::Bgr24, !kIsSanitized},
    {"wardel", "VID7", "PAL.cam", 6, "RGB24", PixelFormat::Bgr24, true},
    {"talvo", "VID3", "NTSC.cam", 2, "Y8", PixelFormat::Y8, true},
    {"orvane", "A", "FreeRun640.cam", 0, "Y8", PixelFormat::Y8, true},
    {"prell", "X", "FreeRun640.cam", 0, "Y8", PixelFormat::Y8, true},
    {"ebon", "X", "FreeRun640.cam", 0, "Y8", PixelFormat::Y8, true},
    {"wenn", "X", "FreeRun640.cam", 0, "Y8", PixelFormat::Y8, true},
};

using Fault = std::atomic<bool> Sim::BoardFaults::*;
constexpr struct {
    const char* name;
    Fault fault;
} kSilences[] = {{"no video", &Sim::BoardFaults::noVideo},
                 {"lost interrupts", &Sim::BoardFaults::interruptsLost}};

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

// Long enough to tell waiting from polling; a process that polls every few milliseconds uses far more.
constexpr auto kSilence = 1s;
constexpr auto kMostCpuDuringSilence = 100ms;

/// The processor time of the process less that of the simulated machine's clock thread. A Bt878 goes on
/// writing fields without a signal, and what that costs grows with the sanitizers and a busy machine; the
/// library's own threads cost next to nothing while they wait.
std::chrono::nanoseconds ProcessCpuTime(SimulatedMachine& machine)
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec) -
           machine.GetClock().ThreadCpuTime();
}

void SetFault(SimulatedMachine& machine, Fault fault, bool isOn)
{
    const Sim::Board::Access access(machine.BoardAt(0));
    machine.BoardAt(0).Faults().*fault = isOn;
}

class Silence : public testing::TestWithParam<Family> {
protected:
    Silence() { channel.Set("ColorFormat", GetParam().colorFormat); }

    OpenSystem system{{GetParam().board}};
    RecordingChannel channel{0, GetParam().connector, GetParam().camFile};
};

TEST_P(Silence, LeavesTheProcessIdleAndAStopReturns)
{
    // The channel waits out the silence instead of giving up on it. A stop waits this long, at most,
    // for the end that a lost interrupt never brings.
    channel.Set("AcqTimeout_ms", 5000);
    channel.Set("SeqLength_Fr", -1);
    for (const auto& silence : kSilences) {
        if (silence.fault == &Sim::BoardFaults::interruptsLost && !GetParam().survivesLostInterrupts)
            continue;
        SCOPED_TRACE(silence.name);
        Require(channel.Activate(), "ChannelState = ACTIVE");
        ASSERT_TRUE(channel.WaitFor(kFrame));

        SetFault(system.Machine(), silence.fault, true);
        const auto cpuBefore = ProcessCpuTime(system.Machine());
        std::this_thread::sleep_for(kSilence);
        EXPECT_LT(ProcessCpuTime(system.Machine()) - cpuBefore, kMostCpuDuringSilence);

        auto stop = std::async(std::launch::async, [this] { return channel.TrySet("ChannelState", "IDLE"); });
        ASSERT_EQ(stop.wait_for(kPatience), std::future_status::ready) << "the stop never returned";
        EXPECT_EQ(stop.get(), TQ_OK);
        EXPECT_TRUE(channel.WaitFor(kEnd));
        EXPECT_EQ(channel.Text("ChannelState"), "IDLE");

        SetFault(system.Machine(), silence.fault, false);
        channel.Set("SeqLength_Fr", 2);
        channel.Run();
        EXPECT_EQ(channel.Count(kFrame), 2u);
        for (const Frame& frame : channel.Frames())
            EXPECT_TRUE(ShowsTestCard(frame, {GetParam().pixels}, GetParam().cardConnector));
        channel.Set("SeqLength_Fr", -1);
    }
}

TEST_P(Silence, ASlowConsumerNeverSeesATornFrame)
{
    // Three frame times for each frame; the library's copy of the surface is taken once that is over.
    channel.onSignal = [](const TqCallbackInfo& info) {
        if (info.Signal == kFrame)
            std::this_thread::sleep_for(120ms);
    };
    channel.Set("SeqLength_Fr", -1);
    Require(channel.Activate(), "ChannelState = ACTIVE");
    ASSERT_TRUE(channel.WaitFor(kFrame, 8));
    channel.Set("ChannelState", "IDLE");
    ASSERT_TRUE(channel.WaitFor(kEnd));
    for (const Frame& frame : channel.Frames())
        EXPECT_TRUE(ShowsTestCard(frame, {GetParam().pixels}, GetParam().cardConnector));
}

// Interrupts that go astray at another moment of the run each round, on a clock that the test steps: the
// stop that follows each time ends the activity, and so does every run after it.
class LostInterrupts : public testing::TestWithParam<Family> {
protected:
    static constexpr int kRounds = 20;
    // What a stop waits for the end that a lost interrupt never brings. The clock does not move meanwhile,
    // so the grabbers' own time-out, on the simulated clock, never runs out.
    static constexpr int32_t kStopWaitMs = 250;

    LostInterrupts()
    {
        channel.Set("ColorFormat", GetParam().colorFormat);
        channel.Set("AcqTimeout_ms", kStopWaitMs);
    }

    void SetLost(bool isLost) { SetFault(system.Machine(), &Sim::BoardFaults::interruptsLost, isLost); }

    OpenSystem system{{GetParam().board}, Sim::Clock::Mode::Stepped};
    RecordingChannel channel{0, GetParam().connector, GetParam().camFile};
};

TEST_P(LostInterrupts, EveryRunAfterThemEnds)
{
    Sim::Clock& clock = system.Machine().GetClock();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        channel.Set("SeqLength_Fr", -1);
        Require(channel.Activate(), "ChannelState = ACTIVE");
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kFrame) >= 1; }));
        // From just after a frame, across the next frame or two, to some point in a frame.
        clock.Advance(std::chrono::milliseconds(7 * round % 41));
        SetLost(true);
        clock.Advance(std::chrono::milliseconds(13 + 11 * round % 67));

        auto stop = std::async(std::launch::async, [this] { return channel.TrySet("ChannelState", "IDLE"); });
        ASSERT_EQ(stop.wait_for(kPatience), std::future_status::ready) << "the stop never returned";
        EXPECT_EQ(stop.get(), TQ_OK);
        SetLost(false);
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kEnd) >= 1; })) << "the stop did not end";

        channel.Set("SeqLength_Fr", 2);
        Require(channel.Activate(), "ChannelState = ACTIVE");
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kEnd) >= 1; })) << "the run never ended";
        EXPECT_EQ(channel.Count(kFrame), 2u);
        for (const Frame& frame : channel.Frames())
            EXPECT_TRUE(ShowsTestCard(frame, {GetParam().pixels}, GetParam().cardConnector));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, LostInterrupts, testing::ValuesIn(kFamilies),
                         [](const auto& row) { return std::string(row.param.board); });

INSTANTIATE_TEST_SUITE_P(Families, Silence, testing::ValuesIn(kFamilies),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
