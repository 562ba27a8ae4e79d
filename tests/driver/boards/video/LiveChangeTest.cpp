// The parameters that a channel model lets a user change while the channel is ACTIVE, on every shipped
// channel model: each one reaches the board during the run, at once or with the change that it prepares,
// or is refused, so no control that a user interface enables for a live channel does nothing.
#include "sim/boards/bt878/PellianBoard.h"
#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <set>
#include <span>
#include <type_traits>
#include <variant>

using namespace Testing;
using namespace std::chrono_literals;

namespace {

/// Whether a change has reached the board while the channel runs. It plays the machine's clock until it
/// knows.
using Probe = std::function<bool(OpenSystem& system, RecordingChannel& channel)>;

struct LiveChange {
    const char* parameter;
    std::variant<int32_t, double, const char*> value; ///< a number, or the name of an item
    TqStatus status;
    /// Null where the status is all that can be seen, or where the change only prepares the next one.
    Probe reachesBoard;
};

struct ChannelModel {
    const char* board;
    const char* connector;
    const char* camFile;
    std::vector<LiveChange> changes; ///< in the order in which they are made; one for each reactive one
};

std::ostream& operator<<(std::ostream& out, const ChannelModel& model)
{
    return out << model.board;
}

// ---- What the boards show ----

/// A register of the decoder of the channel's chip.
Probe ChipRegister(uint32_t offset, uint32_t expected)
{
    return [=](OpenSystem& system, RecordingChannel& channel) {
        auto& board = system.Machine().ModelAt<Sim::PellianBoard>(0);
        const auto chip = static_cast<size_t>(channel.Int("GrabberIndex"));
        return system.PlayUntil([&] {
            const Sim::Board::Access access(board);
            // Each chip has its video function, then its audio function.
            return board.Functions().at(2 * chip).Bar(0)[offset] == expected;
        });
    };
}

/// A register of the video decoder of the channel's input.
Probe DecoderRegister(Sim::VideoBridge::DecoderRegister number, uint32_t expected)
{
    return [=](OpenSystem& system, RecordingChannel& channel) {
        auto& board = system.Machine().ModelAt<Sim::VideoBridge::VideoBridgeBoard>(0);
        const auto input = static_cast<size_t>(channel.Int("Input"));
        return system.PlayUntil([&] {
            const Sim::Board::Access access(board);
            return board.Buses().decoders.at(input)[number] == expected;
        });
    };
}

/// A frame that begins after the change shows the test card through a table that inverts every sample,
/// or through none.
Probe ShowsCard(bool isInverted)
{
    return [=](OpenSystem& system, RecordingChannel& channel) {
        channel.Forget();
        // The first frame after the change may have been on its way before it.
        if (!system.PlayUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) >= 2; }))
            return false;
        Frame frame = channel.Frames().at(1);
        if (isInverted)
            for (Frame::Plane& plane : frame.planes)
                for (uint8_t& byte : plane.bytes)
                    byte = static_cast<uint8_t>(255 - byte);
        return bool(ShowsTestCard(frame, {Sim::PixelFormat::Y8}, 0));
    };
}

/// A frame that begins after the change shows some frame of the test card, each sample passed through
/// `table`. Unlike ShowsCard, it needs no stamp that the table leaves readable.
Probe ShowsCardThrough(std::function<uint8_t(uint8_t)> table)
{
    return [=](OpenSystem& system, RecordingChannel& channel) {
        constexpr uint32_t kFramesSearched = 20000;
        channel.Forget();
        if (!system.PlayUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) >= 2; }))
            return false;
        const Frame frame = channel.Frames().at(1);
        const Frame::Plane& plane = frame.planes.at(0);
        std::vector<uint8_t> row(frame.width);
        const auto matches = [&](uint32_t number) {
            const Sim::TestCard card{0, number, frame.width, frame.height};
            for (uint32_t y = 0; y < frame.height; ++y) {
                card.EncodeRow({Sim::PixelFormat::Y8}, 0, y, row);
                std::ranges::transform(row, row.begin(), table);
                if (!std::ranges::equal(row,
                                        std::span(plane.bytes).subspan(y * plane.pitchBytes, frame.width)))
                    return false;
            }
            return true;
        };
        for (uint32_t number = 0; number < kFramesSearched; ++number)
            if (matches(number))
                return true;
        return false;
    };
}

/// How long the next few frames take to come, on the machine's clock, lies in [least, most).
Probe FramesTake(std::chrono::milliseconds least, std::chrono::milliseconds most)
{
    return [=](OpenSystem& system, RecordingChannel& channel) {
        constexpr size_t kFrames = 3;
        // The frame under way was started by what held before.
        channel.Forget();
        if (!system.PlayUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) >= 1; }))
            return false;
        channel.Forget();
        const Sim::Time start = system.Machine().GetClock().Now();
        if (!system.PlayUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) >= kFrames; }))
            return false;
        const Sim::Duration taken = system.Machine().GetClock().Now() - start;
        return taken >= least && taken < most;
    };
}

/// The library keeps the value: a counter that the user resets.
Probe ReadsBack(const char* parameter, int32_t expected)
{
    return [=](OpenSystem&, RecordingChannel& channel) { return channel.Int(parameter) == expected; };
}

// ---- The shipped channel models ----

std::vector<LiveChange> Counters()
{
    return {{"FrameTriggerViolation", 7, TQ_OK, ReadsBack("FrameTriggerViolation", 7)},
            {"LineTriggerViolation", 7, TQ_OK, ReadsBack("LineTriggerViolation", 7)}};
}

std::vector<LiveChange> Pellian()
{
    // The chip takes the low byte; the ninth bits of contrast and saturation go with the control bits.
    return {{"Brightness", -20, TQ_OK, ChipRegister(0x28, 0xEC)},
            {"Contrast", 300, TQ_OK, ChipRegister(0x30, 300 & 0xFF)},
            {"Saturation", 127, TQ_OK, ChipRegister(0x34, 127)},
            {"Hue", 33, TQ_OK, ChipRegister(0x3C, 33)},
            // The trigger schedule goes out at once. Frames then wait for the timer, whose period the
            // next change shortens; without it three PAL frames take 120 ms.
            {"TimerPeriod_us", 400000, TQ_OK, FramesTake(0ms, 200ms)},
            {"PhaseTrigMode", "TIMER", TQ_OK, FramesTake(350ms, 1300ms)},
            {"TimerPeriod_us", 100000, TQ_OK, FramesTake(200ms, 350ms)},
            {"PhaseTrigMode", "IMMEDIATE", TQ_OK, FramesTake(0ms, 200ms)},
            {"ForceTrig", 1, TQ_OK, nullptr}};
}

std::vector<LiveChange> VideoBridge()
{
    using namespace Sim::VideoBridge;
    return {{"Gain", 140, TQ_OK, DecoderRegister(kGain, 140)},
            {"Offset", -10, TQ_OK, DecoderRegister(kOffset, 118)},
            {"ColorGain", 120, TQ_OK, DecoderRegister(kGainU, 120)},
            {"ColorGainTrimU", 5, TQ_OK, DecoderRegister(kGainU, 125)},
            {"ColorGainTrimV", -7, TQ_OK, DecoderRegister(kGainV, 113)},
            {"FrameTriggerViolation", 7, TQ_OK, ReadsBack("FrameTriggerViolation", 7)},
            {"LineTriggerViolation", 7, TQ_OK, ReadsBack("LineTriggerViolation", 7)},
            // These boards have no code for a trigger.
            {"ForceTrig", 1, TQ_NOT_SUPPORTED, nullptr}};
}

std::vector<LiveChange> V3(bool hasLuts)
{
    std::vector<LiveChange> changes = Counters();
    changes.push_back({"ForceTrig", 1, TQ_OK, nullptr});
    if (!hasLuts) {
        // The family's compiled-in table marks it, but a Prell channel has no tables to choose from.
        changes.push_back({"LutIndex", 1, TQ_OK, ReadsBack("LutIndex", 1)});
        return changes;
    }
    // Storing fills a bank, which nothing applies yet; choosing it applies it; storing the table in use
    // again changes what the board applies.
    const std::vector<LiveChange> luts = {
        {"LUT_Negative:3", "TRUE", TQ_OK, nullptr},     {"LUT_StoreIndex", 1, TQ_OK, ShowsCard(false)},
        {"LUT_UseIndex", 1, TQ_OK, ShowsCard(true)},    {"LUT_nbr", 0, TQ_OK, ShowsCard(false)},
        {"LutIndex", 1, TQ_OK, ShowsCard(true)},        {"LutIndex", 0, TQ_OK, ShowsCard(false)},
        {"LUT_UseIndex", 1, TQ_OK, ShowsCard(true)},    {"LUT_Negative:3", "FALSE", TQ_OK, nullptr},
        {"LUT_StoreIndex", 1, TQ_OK, ShowsCard(false)},
    };
    changes.insert(changes.end(), luts.begin(), luts.end());

    // The method and its values, changed while the table that they describe is in use, reach the board
    // with the next store. Each table is the method's curve of the input i / 255, rounded to 0 to 255.
    const auto flat = [](uint8_t level) { return [level](uint8_t) { return level; }; };
    const auto brighter = [](uint8_t i) { return static_cast<uint8_t>(std::min(i + 64, 255)); };
    const auto emphasised = [](uint8_t i) {
        const double curve = 256 * std::pow(i / 255.0, std::pow(10, -1.0));
        return static_cast<uint8_t>(std::min<long>(std::lround(curve), 255));
    };
    const auto sliced = [](uint8_t i) -> uint8_t { return i < 96 ? 0 : i < 160 ? 51 : 255; };
    const std::vector<LiveChange> methods = {
        // Response control: brightness 0.25 adds to x; contrast 0 then gives 0.5 + 0.25 whatever x is;
        // visibility 1 gives x itself again.
        {"LUT_Brightness:3", 0.25, TQ_OK, nullptr},
        {"LUT_StoreIndex", 1, TQ_OK, ShowsCardThrough(brighter)},
        {"LUT_Contrast:3", 0.0, TQ_OK, nullptr},
        {"LUT_StoreIndex", 1, TQ_OK, ShowsCardThrough(flat(191))},
        {"LUT_Visibility:3", 1.0, TQ_OK, nullptr},
        {"LUT_StoreIndex", 1, TQ_OK, ShowsCard(false)},
        // Emphasis: 256 x ^ (10 ^ -1).
        {"LUT_Method", "EMPHASIS", TQ_OK, nullptr},
        {"LUT_Emphasis:3", 1.0, TQ_OK, nullptr},
        {"LUT_StoreIndex", 1, TQ_OK, ShowsCardThrough(emphasised)},
        // Threshold: dark below 0.5 - 0.25 / 2, light above 0.5 + 0.25 / 2, the band between.
        {"LUT_Method", "THRESHOLD", TQ_OK, nullptr},
        {"LUT_SlicingLevel:3", 0.5, TQ_OK, nullptr},
        {"LUT_SlicingBand:3", 0.25, TQ_OK, nullptr},
        {"LUT_LightResponse:3", 1.0, TQ_OK, nullptr},
        {"LUT_BandResponse:3", 0.2, TQ_OK, nullptr},
        {"LUT_DarkResponse:3", 0.0, TQ_OK, nullptr},
        {"LUT_StoreIndex", 1, TQ_OK, ShowsCardThrough(sliced)},
    };
    changes.insert(changes.end(), methods.begin(), methods.end());
    return changes;
}

std::vector<LiveChange> Zanthe()
{
    std::vector<LiveChange> changes = Counters();
    changes.push_back({"ForceTrig", 1, TQ_NOT_SUPPORTED, nullptr});
    return changes;
}

const ChannelModel kChannelModels[] = {
    {"oldane", "VID3", "PAL.cam", Pellian()},     {"quelt2", "VID4", "PAL.cam", Pellian()},
    {"quelt3i", "VID10", "NTSC.cam", Pellian()},  {"ombrel", "VID10", "PAL.cam", Pellian()},
    {"kibbet4", "VID2", "NTSC.cam", Pellian()},   {"jask", "VID8", "PAL.cam", Pellian()},
    {"wardel", "VID7", "PAL.cam", VideoBridge()}, {"talvo", "VID3", "NTSC.cam", VideoBridge()},
    {"prell", "X", "FreeRun640.cam", V3(false)},  {"corrin", "X", "FreeRun640.cam", V3(true)},
    {"orvane", "A", "FreeRun640.cam", V3(true)},  {"ebon", "X", "FreeRun640.cam", Zanthe()},
    {"wenn", "X", "FreeRun640.cam", Zanthe()},
};

/// The elements of a collection, listed as "Name.0" and so on, count as the collection.
std::set<std::string> ReactiveParameters(TqHandle channel)
{
    std::set<std::string> names;
    const auto collect = [](int, TqParameterInfo* info, void* context) {
        const std::string name = info->Name;
        if (info->Level & TQ_LEVEL_REACTIVE)
            static_cast<std::set<std::string>*>(context)->insert(name.substr(0, name.find('.')));
    };
    Require(TqEnumerateParameters(channel, collect, &names), "TqEnumerateParameters");
    return names;
}

std::string NameOf(const LiveChange& change)
{
    const std::string name = change.parameter;
    return name.substr(0, name.find(':'));
}

class LiveChanges : public testing::TestWithParam<ChannelModel> {
protected:
    LiveChanges()
    {
        channel.Set("ImageSizeX", 64);
        channel.Set("ImageSizeY", 16);
        channel.Set("SeqLength_Fr", -1);
    }

    OpenSystem system{{GetParam().board}, Sim::Clock::Mode::Stepped};
    RecordingChannel channel{0, GetParam().connector, GetParam().camFile};
};

TEST_P(LiveChanges, ReachTheBoardWhileTheChannelRuns)
{
    Require(channel.Activate(), "ChannelState = ACTIVE");
    ASSERT_TRUE(system.PlayUntil([this] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) > 0; }));

    std::set<std::string> reactive;
    for (const LiveChange& change : GetParam().changes) {
        SCOPED_TRACE(change.parameter);
        const auto set = [&](const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, double>)
                return TqSetParamNmFloat(channel.Handle(), change.parameter, value);
            else
                return channel.TrySet(change.parameter, value);
        };
        EXPECT_EQ(std::visit(set, change.value), change.status);
        if (change.reachesBoard) {
            EXPECT_TRUE(change.reachesBoard(system, channel));
        }
        EXPECT_EQ(channel.Text("ChannelState"), "ACTIVE");
        reactive.insert(NameOf(change));
    }
    // What is marked is what is tried above, and nothing else.
    EXPECT_EQ(ReactiveParameters(channel.Handle()), reactive);

    // The end of the run waits for the machine's clock.
    auto stopped = std::async(std::launch::async, [this] { return channel.TrySet("ChannelState", "IDLE"); });
    EXPECT_TRUE(system.PlayUntil([&] { return stopped.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(stopped.get(), TQ_OK);
}

INSTANTIATE_TEST_SUITE_P(Models, LiveChanges, testing::ValuesIn(kChannelModels),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
