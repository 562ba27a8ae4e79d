#include "V3Rig.h"

namespace {

using enum Protocol::KernelSignal;

std::optional<uint32_t> FrameOf(std::span<const uint8_t> picture)
{
    const auto stamp =
        Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, V3Rig::kWidth, picture.first(V3Rig::kWidth));
    return stamp ? std::optional(stamp->frame) : std::nullopt;
}

Bytes Expected(uint32_t channel, uint32_t frame)
{
    return Sim::TestCard{channel, frame, V3Rig::kWidth, V3Rig::kHeight}.EncodePlane({Sim::PixelFormat::Y8});
}

TEST(V3Acquisition, FillsThreeSurfacesOfFour)
{
    V3Rig rig;
    rig.Configure(0, 3);
    rig.AddSurfaces(4);
    ASSERT_EQ(rig.Start(0), 0);
    rig.Go(0);
    const std::vector<KernelEvent> events = [&] {
        std::vector<KernelEvent> seen;
        while (seen.empty() || seen.back().signal != kEventEndOfSequence)
            seen.push_back(rig.client.NextEvent(rig.list));
        return seen;
    }();
    ASSERT_GE(events.size(), 4u);
    const auto tail = std::vector(events.end() - 4, events.end());
    EXPECT_THAT(tail,
                ElementsAre(KernelEvent{kEventEndOfFrame, 0, 0}, KernelEvent{kEventLastFrame, 0, 0},
                            KernelEvent{kEventSurfaceFilled, 2, 0}, KernelEvent{kEventEndOfSequence, 0, 0}));
    for (uint32_t surface = 0; surface < 3; ++surface) {
        ASSERT_EQ(FrameOf(rig.Picture(surface)), surface);
        EXPECT_TRUE(std::ranges::equal(rig.Picture(surface), Expected(0, surface))) << "surface " << surface;
        EXPECT_TRUE(rig.GuardsIntact(surface));
        EXPECT_EQ(rig.client.Query(IOCTL_TQ_BUFFER_STATE,
                                   BufferStateRequest{BufferOperation::GetFrameNumber, surface, 0, 0}),
                  surface);
    }
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetState, 3, 0, 0}),
              0u);
}

TEST(V3Acquisition, ReportsAFrameThatDoesNotComeWithinTheTimeout)
{
    V3Rig rig("prell");
    rig.Configure(0, 1);
    rig.AddSurfaces(1);
    rig.Board()->Faults().noVideo = true;
    ASSERT_EQ(rig.Start(0), 0);
    rig.Go(0);
    // Without a picture the board reports only starts of acquisition. The first arms the timer,
    // and the later ones leave it running, so that it expires.
    const std::vector<uint32_t> signals = rig.client.SignalsUntil(rig.list, kEventFailure);
    ASSERT_GE(signals.size(), 4u);
    EXPECT_THAT(std::vector(signals.begin(), signals.begin() + 2),
                ElementsAre(kEventTrigger, kEventStartOfSequence));
    EXPECT_THAT(std::vector(signals.begin() + 2, signals.end() - 1), testing::Each(8));
    EXPECT_EQ(signals.back(), 10u);
    EXPECT_EQ(rig.Stop(0), 0);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetState, 0, 0, 0}),
              0u);
}

// A run that stops leaves events behind in the board while interrupts are lost, or while the DPC that is to
// take them waits for a processor. The DPC is held here before the lock that it asks for, until the next
// run has started: whatever it then finds must not count for that run.
struct Leftover {
    const char* name;
    uint32_t frames;        ///< of the stopped run's sequence
    bool aborts;            ///< the stopped run's sequence ends without a frame
    bool heldAcrossTheStop; ///< the DPC already has the events when the stop comes
};

constexpr Leftover kLeftovers[] = {
    {"a frame end with its sequence end", 2, false, false},
    {"a sequence end alone", kEndlessCount, true, false},
    {"a frame end and its completion, across the stop", kEndlessCount, false, true},
};

TEST(V3Acquisition, ANewRunNeverTakesWhatTheStoppedOneLeft)
{
    for (const Leftover& leftover : kLeftovers) {
        SCOPED_TRACE(leftover.name);
        V3Rig rig;
        Sim::DeferredHold& hold = rig.machine.Hold();
        const auto setLost = [&](bool isLost) { rig.Board()->Faults().interruptsLost = isLost; };
        rig.Configure(0, leftover.frames);
        rig.AddSurfaces(2);
        ASSERT_EQ(rig.Start(0), 0);
        rig.Go(0);
        ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventSurfaceFilled),
                    testing::Contains(kEventSurfaceFilled));

        setLost(true);
        if (leftover.aborts) {
            rig.SendCode(0, {CommandWord(Opcode::Abort, 0), 0});
        } else {
            ASSERT_TRUE(
                rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->FramesDelivered(0) == 2; }));
        }
        rig.Configure(0, 2);
        if (!leftover.heldAcrossTheStop) {
            ASSERT_EQ(rig.Stop(0), 0);
        }
        rig.client.PendingEvents(rig.list);
        for (uint32_t surface = 0; surface < 2; ++surface) {
            rig.client.Require(IOCTL_TQ_BUFFER_STATE,
                               BufferStateRequest{BufferOperation::Initialise, surface, 0, 0});
            Bytes& memory = rig.memory[surface];
            std::fill(memory.begin() + V3Rig::kGuardBytes, memory.end() - V3Rig::kGuardBytes, 0);
        }
        hold.Arm(Sim::DeferredHold::Point::SpinLock);
        setLost(false);
        ASSERT_TRUE(hold.AwaitHeld()) << "no DPC came";
        if (leftover.heldAcrossTheStop) {
            ASSERT_EQ(rig.Stop(0), 0);
        }
        ASSERT_EQ(rig.Start(0), 0);
        hold.Release();

        rig.Go(0);
        EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
                    ElementsAre(kEventTrigger, kEventStartOfFrame, kEventRelease, kEventStartOfSequence,
                                kEventEndOfFrame, kEventSurfaceFilled, kEventTrigger, kEventStartOfFrame,
                                kEventRelease, kEventEndOfFrame, kEventLastFrame, kEventSurfaceFilled,
                                kEventEndOfSequence));
        for (uint32_t surface = 0; surface < 2; ++surface) {
            const std::optional<uint32_t> frame = FrameOf(rig.Picture(surface));
            ASSERT_TRUE(frame) << "surface " << surface;
            EXPECT_TRUE(std::ranges::equal(rig.Picture(surface), Expected(0, *frame)))
                << "surface " << surface;
        }
    }
}

} // namespace
