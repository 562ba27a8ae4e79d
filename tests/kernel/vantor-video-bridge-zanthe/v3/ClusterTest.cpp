#include "V3Rig.h"

namespace {

constexpr uint32_t kNoPosition = 0xFFFFFFFF;

struct SmallRig : V3Rig {
    static constexpr uint32_t kSmallWidth = 64, kSmallHeight = 8;

    explicit SmallRig(uint32_t frames)
    {
        Configure(0, frames, kSmallWidth, kSmallHeight);
        AddSurfaces(4, kSmallWidth, kSmallHeight);
    }

    /// The positions of event 1, until the end of the sequence.
    std::vector<uint32_t> RunAndCollect(uint32_t flags)
    {
        EXPECT_EQ(Start(0, flags), 0);
        Go(0);
        std::vector<uint32_t> positions;
        for (KernelEvent event{}; event.signal != Protocol::kEventEndOfSequence;) {
            event = client.NextEvent(list);
            if (event.signal == Protocol::kEventSurfaceFilled)
                positions.push_back(event.value);
        }
        return positions;
    }

    uint32_t FrameIn(uint32_t surface)
    {
        return client.Query(IOCTL_TQ_BUFFER_STATE,
                            BufferStateRequest{BufferOperation::GetFrameNumber, surface, 0, 0});
    }

    ClusterFetchReply Fetch(ClusterOperation operation, uint64_t after = 0, uint32_t reader = 2)
    {
        return client.Query<ClusterFetchReply>(IOCTL_TQ_CLUSTER_REQUEST,
                                               ClusterRequest{after, operation, 0, 0, 0, reader, 0});
    }
};

TEST(V3Cluster, SendsFramesWithoutAFreeSurfaceToTheFallback)
{
    SmallRig rig(6);
    EXPECT_THAT(rig.RunAndCollect(0), ElementsAre(0, 1, 2, 3, kNoPosition, kNoPosition));
    for (uint32_t surface = 0; surface < 4; ++surface)
        EXPECT_EQ(rig.FrameIn(surface), surface);
}

TEST(V3Cluster, DropsASkipMarkedFrameOnlyWhenAskedAndStillCountsIt)
{
    constexpr uint32_t kDropSkipped = 0x40;
    for (const uint32_t flags : {0u, kDropSkipped}) {
        SmallRig rig(4);
        rig.Board()->skipMarkedFrames[0] = {1};
        const std::vector<uint32_t> positions = rig.RunAndCollect(flags);
        if (flags == 0) {
            EXPECT_THAT(positions, ElementsAre(0, 1, 2, 3));
            continue;
        }
        EXPECT_THAT(positions, ElementsAre(0, 2, 3));
        EXPECT_EQ(
            rig.client.Query(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetState, 1, 0, 0}),
            0u);
        // The numbers go on with the camera's.
        EXPECT_EQ(rig.FrameIn(2), 2u);
        EXPECT_EQ(rig.FrameIn(3), 3u);
    }
}

TEST(V3Cluster, OverwritesTheOldestWhenAsked)
{
    SmallRig rig(6);
    EXPECT_THAT(rig.RunAndCollect(0x10), ElementsAre(0, 1, 2, 3, 0, 1));
    EXPECT_EQ(rig.FrameIn(0), 4u);
    EXPECT_EQ(rig.FrameIn(1), 5u);
    EXPECT_EQ(rig.FrameIn(2), 2u);
}

TEST(V3Cluster, FetchesTheOldestAndTheNewestAndReleasesByTicks)
{
    SmallRig rig(4);
    rig.RunAndCollect(0x01);
    const ClusterFetchReply oldest = rig.Fetch(ClusterOperation::FetchOldest);
    EXPECT_EQ(oldest.position, 0);
    EXPECT_FALSE(oldest.isLast);
    const ClusterFetchReply newest = rig.Fetch(ClusterOperation::FetchNewest);
    EXPECT_EQ(newest.position, 3);
    EXPECT_GT(newest.tickStamp, oldest.tickStamp);

    const auto state = [&](uint32_t slot) {
        return rig.client.Query<BufferState>(IOCTL_TQ_BUFFER_STATE,
                                             BufferStateRequest{BufferOperation::GetState, slot, 0, 0});
    };
    const auto release = [&](uint64_t ticks) {
        rig.client.Require(IOCTL_TQ_CLUSTER_REQUEST,
                           ClusterRequest{ticks, ClusterOperation::Release, 0, 0, 0, 2, 0});
    };
    release(oldest.tickStamp + 1);
    EXPECT_EQ(state(0), BufferState::Filled);
    release(oldest.tickStamp);
    EXPECT_EQ(state(0), BufferState::Free);

    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CLUSTER_REQUEST,
                                 ClusterRequest{0, ClusterOperation::SetNextPosition, 0, 0, 1, 0, 0}),
              -1)
        << "surface 1 is filled";
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CLUSTER_REQUEST,
                                 ClusterRequest{0, ClusterOperation::SetNextPosition, 0, 0, 4, 0, 0}),
              -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CLUSTER_REQUEST,
                                 ClusterRequest{0, ClusterOperation::SetNextPosition, 0, 0, 0, 0, 0}),
              0);
}

TEST(V3Cluster, RefusesAStartWithIndexesThatNameNoSurface)
{
    SmallRig rig(1);
    EXPECT_EQ(rig.Start(0, 0, {rig.transfers[0], 99}), -1);
    EXPECT_EQ(rig.Start(0, 0, {rig.transfers[0], *rig.fallback}), -1) << "the fallback has no surface";
    EXPECT_EQ(rig.Start(13), -1);
    EXPECT_EQ(rig.Start(0), 0);
    EXPECT_EQ(rig.Start(0), -1) << "already running";
}

TEST(V3Acquisition, RunsTwoChannelsOfTheOrvaneAtOnce)
{
    V3Rig rig;
    constexpr uint32_t kWidth = 64, kHeight = 8;
    for (const uint32_t channel : {0u, 2u})
        rig.Configure(channel, 3, kWidth, kHeight);
    rig.AddSurfaces(8, kWidth, kHeight);
    const Words firstFour(rig.transfers.begin(), rig.transfers.begin() + 4);
    const Words lastFour(rig.transfers.begin() + 4, rig.transfers.end());
    ASSERT_EQ(rig.Start(0, 0, firstFour), 0);
    ASSERT_EQ(rig.Start(2, 0, lastFour), 0);
    rig.Go(0);
    rig.Go(2);
    int endings = 0;
    while (endings < 2)
        endings += rig.client.NextEvent(rig.list).signal == Protocol::kEventEndOfSequence;
    for (uint32_t surface = 0; surface < 8; ++surface) {
        const uint32_t channel = surface < 4 ? 0 : 2;
        const uint32_t frame = surface % 4;
        if (frame == 3)
            continue;
        const Bytes expected =
            Sim::TestCard{channel, frame, kWidth, kHeight}.EncodePlane({Sim::PixelFormat::Y8});
        EXPECT_TRUE(std::ranges::equal(rig.Picture(surface), expected)) << "surface " << surface;
    }
}

TEST(V3Acquisition, LeavesNoDmaBehindAFileClosedInMidFrame)
{
    V3Rig rig;
    rig.Configure(0, 0xFFFFFFFF, 64, 8);
    rig.AddSurfaces(2, 64, 8);
    ASSERT_EQ(rig.Start(0), 0);
    rig.Go(0);
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->IsInFrame(0); }));
    rig.client.Close();
    const std::deque<Bytes> before = rig.memory;
    rig.machine.GetClock().Advance(200ms);
    EXPECT_EQ(rig.memory, before);
}

} // namespace
