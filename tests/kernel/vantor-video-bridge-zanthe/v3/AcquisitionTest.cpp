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

} // namespace
