// Pictures: every board, format and grab mode, and what goes wrong on the way.
#include "FilterRig.h"

namespace Testing {
namespace {

using enum Protocol::KernelSignal;

using Protocol::BufferOperation;
using Protocol::BufferState;

struct Input {
    const char* board;
    uint32_t chip;
    uint32_t source;
    uint32_t connector;
};

class EveryBoard : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Bt878, EveryBoard,
                         testing::Values(Input{"oldane", 0, 2, 2}, Input{"quelt2", 0, 3, 3},
                                         Input{"quelt3i", 0, 9, 9}, Input{"ombrel", 1, 2, 9},
                                         Input{"kibbet4", 0, 1, 1}, Input{"jask", 3, 1, 7}),
                         [](const auto& input) { return input.param.board; });

TEST_P(EveryBoard, FillsThreeFramesOfEachLayoutByteForByte)
{
    const Input input = GetParam();
    SimulatedMachine machine({input.board});
    Process process(machine);
    const Image images[] = {
        {.format = PixelFormat::Bgr24},
        {.format = PixelFormat::PlanarYuv},
        {.format = PixelFormat::Bgr32, .bottomUp = true, .ntsc = true},
    };

    uint32_t index = 0;
    for (const Image& image : images) {
        Channel channel(process, {index++, 0, input.chip, input.source}, image);
        ASSERT_EQ(channel.Start(3), 0);

        const KernelEvent expected[] = {{16, 0, 0}, {6, 0, 0}, {1, 0, 0},  {6, 0, 0}, {1, 1, 0},
                                        {6, 0, 0},  {1, 2, 0}, {15, 0, 0}, {12, 0, 0}};
        for (const KernelEvent& event : expected) {
            ASSERT_EQ(channel.NextEvent(), event);
        }
        const uint32_t first = channel.ExpectPicture(0, input.connector);
        EXPECT_EQ(channel.ExpectPicture(1, input.connector), first + 1);
        EXPECT_EQ(channel.ExpectPicture(2, input.connector), first + 2);
        EXPECT_EQ(channel.Surface(BufferOperation::GetFrameNumber, 2), 2u);
        EXPECT_EQ(channel.State(3), BufferState::Free);
    }
}

TEST_P(EveryBoard, TakesTheFieldsThatTheGrabModeAsksFor)
{
    const Input input = GetParam();
    SimulatedMachine machine({input.board});
    Process process(machine);
    const std::pair<GrabMode, FieldKind> modes[] = {
        {GrabMode::FirstField, FieldKind::FirstField},
        {GrabMode::SecondField, FieldKind::SecondField},
        {GrabMode::FrameFromFirstField, FieldKind::FrameFromFirst},
        {GrabMode::FrameFromSecondField, FieldKind::FrameFromSecond},
    };

    // Each channel is the only one, so the grabber loses sight of the fields in between, for an even and
    // for an odd number of them.
    for (const auto pause : {40ms, 60ms}) {
        for (const auto& [mode, kind] : modes) {
            Channel channel(process, {0, 0, input.chip, input.source}, {.mode = mode}, 1);
            ASSERT_EQ(channel.Start(1), 0);
            ASSERT_EQ(channel.NextFilled(), 0u);
            EXPECT_EQ(channel.Surface(BufferOperation::GetFieldKind, 0), static_cast<uint32_t>(kind));
            channel.ExpectPicture(0, input.connector);
            process.Require(IOCTL_TQ_FILTER_SETUP_CHANNEL,
                            SetupChannelRequest{SetupOperation::Delete, channel.header});
            machine.GetClock().Advance(pause);
        }
    }
}

TEST_P(EveryBoard, ReportsALostSignalAndStartsAgain)
{
    const Input input = GetParam();
    SimulatedMachine machine({input.board});
    Process process(machine);
    Channel channel(process, {0, 0, input.chip, input.source});
    ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest), 0);
    channel.NextFilled();

    machine.BoardAt(0).Faults().noVideo = true;
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventEndOfFrame, kEventEndOfFrame, kEventFailure, kEventEndOfSequence,
                            kEventEndOfActivity));

    machine.BoardAt(0).Faults().noVideo = false;
    ASSERT_EQ(channel.Start(1, kOverwriteOldest), 0);
    channel.ExpectPicture(channel.NextFilled(), input.connector);
}

TEST(Bt878Acquisition, DeliversEveryFormatAtFullSize)
{
    SimulatedMachine machine({"quelt2"});
    Process process(machine);
    const Image images[] = {
        {768, 576, PixelFormat::Bgr32},
        {.width = 640, .frameLines = 480, .format = PixelFormat::Rgb16, .ntsc = true},
        {.format = PixelFormat::Rgb15, .mode = GrabMode::Field, .bottomUp = true},
        {.format = PixelFormat::Yuv422},
        {.format = PixelFormat::Y8},
        {.width = 768, .frameLines = 576, .format = PixelFormat::PlanarYuv, .swapChroma = true},
        {.width = 192, .format = PixelFormat::PlanarYuv, .bottomUp = true, .chromaDivisor = 4},
        {.width = 192, .format = PixelFormat::PlanarYuv, .chromaLineDivisor = 2},
    };

    uint32_t index = 0;
    for (const Image& image : images) {
        SCOPED_TRACE(index);
        Channel channel(process, {index++, 0, 0, 0}, image, 1);
        ASSERT_EQ(channel.Start(1), 0);
        channel.ExpectPicture(channel.NextFilled(), 0);
        for (uint32_t plane = 0; plane < 4; ++plane) {
            EXPECT_EQ(channel.Surface(BufferOperation::GetPlaneSize, 0, plane),
                      plane < image.PlaneCount() ? image.Pitch(plane) * image.Rows(plane) : 0);
        }
    }
}

TEST(Bt878Acquisition, StartsANewOldaneSourceOnTheEleventhVsync)
{
    SimulatedMachine machine({"oldane"});
    Process process(machine);
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    const auto isTransferring = [&] { return Locked(board)->Chip().IsDmaEnabled(); };

    for (const uint32_t source : {0, 1}) {
        Channel channel(process, {source, 0, 0, source});
        ASSERT_EQ(channel.Start(1), 0);
        machine.GetClock().Advance(10 * 20ms);
        EXPECT_FALSE(isTransferring());
        machine.GetClock().Advance(20ms);
        EXPECT_TRUE(isTransferring());
        channel.ExpectPicture(channel.NextFilled(), source);
    }
}

TEST(Bt878Acquisition, StartsOnceTheTimingCodesLongestWaitIsOver)
{
    SimulatedMachine machine({"oldane"});
    Process process(machine);
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    Channel channel(process, {0, 0, 0, 1});
    ASSERT_EQ(channel.SendCode(0, {kTimingCodeMagic, 5, 3, 20002}, ListTarget::TimingCode), 0);

    ASSERT_EQ(channel.Start(1), 0);
    machine.GetClock().Advance(3 * 20ms);
    EXPECT_FALSE(Locked(board)->Chip().IsDmaEnabled());
    machine.GetClock().Advance(20ms);
    EXPECT_TRUE(Locked(board)->Chip().IsDmaEnabled()) << "long before the source has settled";
    channel.ExpectPicture(channel.NextFilled(), 1);
}

TEST(Bt878Acquisition, TwoInputsOfOneChipTakeTurnsAndSurviveEachOther)
{
    SimulatedMachine machine({"ombrel"});
    Process staying(machine);
    Process leaving(machine);
    Channel first(staying, {0, 0, 1, 0});
    Channel second(leaving, {1, 0, 1, 3}, {.width = 128, .format = PixelFormat::Y8});
    ASSERT_EQ(first.Start(kEndless, kOverwriteOldest), 0);
    ASSERT_EQ(second.Start(kEndless, kOverwriteOldest), 0);

    // The first channel was alone when it asked for its second frame.
    first.NextFilled();
    uint32_t previous = 0;
    uint32_t gap = 0;
    for (int round = 0; round < 4; ++round) {
        for (const auto& [channel, connector] : {std::pair{&first, 1}, {&second, 13}}) {
            const uint32_t frame = channel->ExpectPicture(channel->NextFilled(), connector);
            EXPECT_GT(frame, previous);
            gap = frame - std::exchange(previous, frame);
        }
    }
    EXPECT_LE(gap, 2u) << "inputs whose phase is known switch within three fields";

    leaving.Close();
    first.PendingSignals();
    first.NextFilled();
    previous = first.ExpectPicture(first.NextFilled(), 1);
    EXPECT_EQ(first.ExpectPicture(first.NextFilled(), 1), previous + 1);
}

TEST(Bt878Acquisition, Quelt3IRoutesEachBankThroughExtensionsOrTheWideSwitch)
{
    for (const bool wide : {false, true}) {
        SimulatedMachine machine;
        PlugFitted<Sim::Quelt3IBoard>(machine, {.wideSwitch = wide});
        machine.Boot();
        Process process(machine);
        for (const uint32_t source : {5, 14, 2, 11, 8, 0}) {
            Channel channel(process, {source, 0, 0, source}, {}, 1);
            ASSERT_EQ(channel.Start(1), 0);
            channel.ExpectPicture(channel.NextFilled(), source);
        }
    }
}

TEST(Bt878Acquisition, AChannelKeepsItsSurfacesWhenItMovesToAnotherChip)
{
    SimulatedMachine machine({"jask"});
    Process process(machine);
    Channel channel(process, {0, 0, 0, 0}, {.sVideo = true}, 1);
    ASSERT_EQ(channel.Start(kEndless), 0);
    channel.ExpectPicture(channel.NextFilled(), 16);

    ScheduleRequest schedule = channel.Record(ScheduleOperation::Setup);
    schedule.header.grabber = 2;
    schedule.frameCount = 1;
    schedule.flags = kOverwriteOldest;
    process.Require(IOCTL_TQ_FILTER_SETUP_CHANNEL,
                    SetupChannelRequest{SetupOperation::Bind, schedule.header});
    EXPECT_EQ(channel.SignalsUntil(kEventEndOfActivity).back(), kEventEndOfActivity);
    EXPECT_EQ(channel.Start(1), kInvalid) << "the old header no longer names the channel";

    ASSERT_EQ(channel.Send(schedule), 0);
    channel.ExpectPicture(channel.NextFilled(), 18);
}

TEST(Bt878Acquisition, GivesUpOnAStalledTransferAfterFiveStarts)
{
    SimulatedMachine machine({"oldane"});
    Process process(machine);
    Channel channel(process, {0, 0, 0, 0});
    channel.SendCode(3, {0xDC, 0}); // no field is captured

    const Sim::Time start = machine.GetClock().Now();
    ASSERT_EQ(channel.Start(1), 0);
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventStartOfSequence, kEventEndOfFrame, kEventFailure, kEventEndOfSequence,
                            kEventEndOfActivity));
    EXPECT_EQ(machine.GetClock().Now() / 20ms - start / 20ms, 11 + 5);
}

TEST(Bt878Acquisition, FlagsOrDropsAFrameWithAFifoError)
{
    constexpr uint32_t kBusTooSlow = 0x1000;
    for (const uint32_t flags : {0u, kDropFifoErrors}) {
        SimulatedMachine machine({"quelt2"});
        Process process(machine);
        auto& board = machine.ModelAt<Sim::PellianBoard>(0);
        Channel channel(process, {0, 0, 0, 0});
        ASSERT_EQ(channel.Start(3, flags), 0);
        ASSERT_EQ(channel.NextFilled(), 0u);
        Locked(board)->Chip().RaiseStatus(kBusTooSlow);

        if (flags == 0) {
            ASSERT_EQ(channel.NextFilled(), 1u);
            EXPECT_EQ(channel.Surface(BufferOperation::GetFifoError, 1), 1u);
        }
        ASSERT_EQ(channel.NextFilled(), 2u);
        EXPECT_EQ(channel.Surface(BufferOperation::GetFifoError, 2), 0u);
        EXPECT_EQ(channel.Surface(BufferOperation::GetFrameNumber, 2), 2u);
        EXPECT_EQ(channel.State(1), flags == 0 ? BufferState::Filled : BufferState::Free);
    }
}

TEST(Bt878Acquisition, EndsTheSequenceAfterASyncError)
{
    constexpr uint32_t kSyncError = 0x80000;
    SimulatedMachine machine({"quelt2"});
    Process process(machine);
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    Channel channel(process, {0, 0, 0, 0});
    ASSERT_EQ(channel.Start(3), 0);
    ASSERT_EQ(channel.NextFilled(), 0u);
    Locked(board)->Chip().RaiseStatus(kSyncError);

    // The frame that was already asked for is taken, and counts against the sequence too.
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventEndOfFrame, kEventEndOfFrame, kEventFailure, kEventEndOfSequence,
                            kEventEndOfActivity));
    EXPECT_EQ(channel.State(1), BufferState::Free);
    EXPECT_EQ(channel.State(2), BufferState::Filled) << "the last frame is handed over, flagged by event 10";
}

TEST(Bt878Acquisition, EndsTheSequenceWhenTheCodesAreUnusable)
{
    const std::tuple<uint32_t, Words, ListTarget> faults[] = {
        {4, {0xDC, 3}, ListTarget::ChannelCode}, // code 3 is missing
        {3, {600, 0}, ListTarget::ChannelCode},
        {0, {kTimingCodeMagic, 5, 20}, ListTarget::TimingCode},
        {0, {kTimingCodeMagic, 5, 20, 0}, ListTarget::TimingCode},
        {0, {0, 5, 20, 20002}, ListTarget::TimingCode},
    };
    SimulatedMachine machine({"kibbet4"});
    Process process(machine);
    uint32_t index = 0;
    for (const auto& [code, words, target] : faults) {
        Channel channel(process, {index++, 0, 0, 0});
        ASSERT_EQ(channel.SendCode(code, words, target), 0);
        ASSERT_EQ(channel.Start(kEndless), 0);
        EXPECT_THAT(channel.PendingSignals(), ElementsAre(kEventStartOfSequence, kEventFailure,
                                                          kEventEndOfSequence, kEventEndOfActivity));
    }
}

} // namespace
} // namespace Testing

namespace Testing {
namespace {

TEST(Bt878Acquisition, ClocksTheTimingGeneratorFromThePllOnlyAfterAnEarlyLock)
{
    constexpr uint32_t kTimingControl = 0x084;
    constexpr uint32_t kClockFromPll = 0x08;
    // The reads that still find the PLL unlocked; the lock comes on the try after them.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, kClockFromPll}, {48, kClockFromPll}, {49, 0}, {50, 0}, {51, 0}};
    for (const auto& [unlockedReads, clock] : cases) {
        SimulatedMachine machine({"quelt2"});
        Process process(machine);
        auto& board = machine.ModelAt<Sim::PellianBoard>(0);
        Locked(board)->Chip().pllLockReads = unlockedReads;
        Channel channel(process, {0, 0, 0, 0});
        ASSERT_EQ(channel.Start(1), 0);
        channel.SignalsUntil(kEventEndOfActivity);
        EXPECT_EQ(process.ReadRegister(kTimingControl) & 0x18, clock) << unlockedReads << " unlocked reads";
    }
}

} // namespace
} // namespace Testing
