#include "Rig.h"

namespace {

using enum Protocol::KernelSignal;

using enum BufferState;
using enum ClusterOperation;

constexpr uint32_t kHolder = 1;
constexpr uint32_t kObserver = 2;
constexpr uint32_t kDropped = 0xFFFFFFFF;

/// Runs that many frames and answers the positions that they went to.
Words Acquire(Rig& rig, uint32_t frameCount, uint32_t flags)
{
    EXPECT_EQ(rig.Control(rig.StartRequest(frameCount, flags)), 0);
    rig.Advance((frameCount + 2) * 40ms);
    Words positions;
    for (const KernelEvent& event : rig.client.PendingEvents(rig.list)) {
        if (event.signal == kEventSurfaceFilled)
            positions.push_back(event.value);
    }
    return positions;
}

TEST(WardelCluster, TheFlagsSayWhereFramesGoWhenNoSurfaceIsFree)
{
    const struct {
        size_t surfaces;
        uint32_t flags;
        Words positions;
    } cases[] = {{2, 0x00, {0, 1, kDropped, kDropped}},
                 {3, 0x10, {0, 1, 2, 0}},
                 {1, 0x10, {0, 0, 0, 0}},
                 {1, 0x30, {0, kDropped, kDropped, kDropped}},
                 {2, 0x30, {0, 1, 0, 1}}};
    for (const auto& c : cases) {
        Rig rig;
        rig.AddSurfaces(c.surfaces);
        EXPECT_EQ(Acquire(rig, 4, c.flags), c.positions) << c.surfaces << " surfaces, flags " << c.flags;
    }
}

TEST(WardelCluster, SurfacesAreFreeOnceTheReadersThatCountHaveReleasedThem)
{
    Rig rig;
    rig.AddSurfaces(2);
    Acquire(rig, 2, 0x03);
    // A start that finds no surface free sends its frame to the fallback, and leaves the filled ones be.
    EXPECT_EQ(Acquire(rig, 1, 0x03), Words{kDropped});
    EXPECT_THAT(rig.States(), ElementsAre(Filled, Filled));

    const ClusterFetchReply first = rig.Fetch(FetchOldest);
    const ClusterFetchReply second = rig.Fetch(FetchOldest, kObserver, first.tickStamp);
    EXPECT_THAT((std::array<int, 4>{first.position, first.isLast, second.position, second.isLast}),
                ElementsAre(0, 0, 1, 1));
    EXPECT_EQ(rig.Fetch(FetchNewest, kObserver).position, 1);
    EXPECT_EQ(rig.Fetch(FetchNewest, kHolder, second.tickStamp).position, -1);

    for (const int32_t position : {-1, 1, 2}) // another picture, or none
        EXPECT_EQ(rig.ClusterCall(Release, position, kHolder, first.tickStamp), 0);
    EXPECT_THAT(rig.States(), ElementsAre(Processing, Filled));
    rig.ClusterCall(Release, 0, kHolder, first.tickStamp);
    EXPECT_THAT(rig.States(), ElementsAre(Filled, Filled));
    rig.ClusterCall(Release, 0, kObserver, first.tickStamp);
    EXPECT_THAT(rig.States(), ElementsAre(Free, Filled));

    for (const int32_t position : {-1, 1, 2})
        EXPECT_EQ(rig.ClusterCall(SetNextPosition, position), -1);
}

TEST(WardelCluster, FetchingFreesWhatTheReadersHavePassed)
{
    Rig rig;
    rig.AddSurfaces(3);
    Acquire(rig, 3, 0x0C);
    rig.Fetch(FetchNewest, kHolder);
    EXPECT_THAT(rig.States(), ElementsAre(Filled, Filled, Processing));
    rig.Fetch(FetchOldest, kObserver, rig.Fetch(FetchOldest, kObserver).tickStamp);
    EXPECT_THAT(rig.States(), ElementsAre(Free, Filled, Processing));

    rig.client.Require(IOCTL_TQ_CLUSTER_REQUEST, ClusterRequest{0, SetFlags, rig.list, 0, 0, 0, 0x08});
    rig.Fetch(FetchNewest, kHolder);
    EXPECT_THAT(rig.States(), ElementsAre(Free, Free, Processing));
}

TEST(WardelCluster, TheLibrarySteersSingleSurfaces)
{
    using enum BufferOperation;
    Rig rig;
    rig.AddSurfaces(4);
    const auto call = [&](BufferOperation operation, uint32_t slot, uint32_t plane = 0,
                          BufferState state = Free) {
        uint32_t answer = 0;
        const int32_t result = rig.client.Request(
            IOCTL_TQ_BUFFER_STATE, BufferStateRequest{operation, slot, plane, static_cast<uint32_t>(state)},
            answer);
        return result == 0 ? static_cast<int32_t>(answer) : result;
    };
    EXPECT_EQ(call(SetState, 3, 0, Reserved), 0);
    ASSERT_EQ(rig.Control(rig.StartRequest(2, 0x10)), 0);
    EXPECT_EQ(call(SetState, 0), -1) << "being filled";
    EXPECT_EQ(rig.ClusterCall(SetNextPosition, 2), 0);
    rig.client.SignalsUntil(rig.list, kEventEndOfSequence);
    EXPECT_THAT(rig.States(), ElementsAre(Filled, Free, Filled, Reserved));

    EXPECT_EQ(call(GetFrameNumber, 2), 1);
    EXPECT_EQ(call(BufferOperation{9}, 2), 0);
    EXPECT_EQ(call(GetPlaneSize, 2, 3), -1);
    EXPECT_EQ(call(GetState, 4096), -1);
    EXPECT_EQ(call(GetFillTime, 2), -1) << "it needs 8 bytes";
    const auto timeOf = [&](uint32_t slot) {
        return rig.client.Query<uint64_t>(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{GetFillTime, slot, 0, 0});
    };
    EXPECT_EQ(timeOf(2) - timeOf(0), 40000u);
}

} // namespace
