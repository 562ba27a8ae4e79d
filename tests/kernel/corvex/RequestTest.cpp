// The Corvex requests around the engines: buffer states, the cluster protocol, registers, memory and
// the identity memory.
#include "support/corvex/CorvexRig.h"

using namespace Protocol::Corvex;
using namespace Testing;
using Protocol::ClusterFetchReply;
using Protocol::ClusterOperation;
using Protocol::ClusterRequest;
using testing::ElementsAre;
using State = Protocol::BufferState;

namespace {

using enum Protocol::KernelSignal;

constexpr uint32_t kLineBytes = 64;
constexpr uint32_t kLines = 4;

/// A rig with `count` surfaces of the camera's picture, and a discard transfer.
struct Cluster {
    Cluster(const std::string& board, uint32_t count) : rig(board)
    {
        rig.SetCamera(0, kLineBytes, kLines, 1, Protocol::kEndlessCount);
        for (uint32_t state = 0; state < count; ++state)
            surfaces.push_back(rig.AddSurface(state, kLineBytes, kLines));
        discard = rig.RequireTransfer(CorvexRig::WholeImage(-1, 0, kLineBytes, kLines, {}));
    }

    int32_t Call(ClusterOperation operation, int32_t position, uint64_t ticks = 0, uint32_t consumer = 1,
                 uint32_t flags = 0)
    {
        return rig.client.Request(IOCTL_TQ_CLUSTER_REQUEST,
                                  ClusterRequest{ticks, operation, 0, 0, position, consumer, flags});
    }
    ClusterFetchReply Fetch(ClusterOperation operation, uint64_t after, uint32_t consumer = 1)
    {
        return rig.client.Query<ClusterFetchReply>(IOCTL_TQ_CLUSTER_REQUEST,
                                                   ClusterRequest{after, operation, 0, 0, 0, consumer, 0});
    }
    /// Plays frames until `count` surfaces have been filled.
    void FillFrames(uint32_t count)
    {
        for (uint32_t filled = 0; filled < count;) {
            const KernelEvent event = rig.client.NextEvent(rig.list);
            ASSERT_NE(event, Protocol::kNoEvent);
            filled += event.signal == kEventSurfaceFilled && static_cast<int32_t>(event.value) >= 0;
        }
    }
    void SetState(uint32_t index, State state)
    {
        rig.client.Require(IOCTL_TQ_BUFFER_STATE,
                           Protocol::BufferStateRequest{Protocol::BufferOperation::SetState, index, 0,
                                                        static_cast<uint32_t>(state)});
    }

    CorvexRig rig;
    Words surfaces;
    uint32_t discard = 0;
};

TEST(CorvexBufferState, RefusesBadIndexesAndOperations)
{
    CorvexRig rig("cfa", false);
    using Protocol::BufferOperation;
    using Protocol::BufferStateRequest;
    uint32_t word = 0;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_BUFFER_STATE,
                                 BufferStateRequest{BufferOperation::Initialise, 4096, 0, 0}),
              -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_BUFFER_STATE,
                                 BufferStateRequest{BufferOperation::GetFieldKind, 0, 0, 0}, word),
              -1);
    EXPECT_EQ(
        rig.client.Request(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::SetState, 0, 0, 1}), 0);
    EXPECT_EQ(
        rig.client.Request(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::SetState, 0, 0, 0}),
        -1);
    uint64_t stamp = 1;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_BUFFER_STATE,
                                 BufferStateRequest{BufferOperation::GetFillTime, 0, 0, 0}, stamp),
              0);
    EXPECT_EQ(stamp, 0u);
}

TEST(Corvex2GCluster, TakesAndReleasesFilledSurfaces)
{
    Cluster cluster("cfa", 3);
    CorvexRig& rig = cluster.rig;
    ASSERT_EQ(rig.Start(0, cluster.surfaces, static_cast<int32_t>(cluster.discard), 0, -1, 8, 3), -1);
    ASSERT_EQ(rig.Start(0, cluster.surfaces, static_cast<int32_t>(cluster.discard), kReleaseByConsumer1), 0);
    rig.Go(0);
    cluster.FillFrames(3);
    // Every surface is full, so the grabber fills nothing but the discard transfer.
    EXPECT_EQ(cluster.Call(ClusterOperation::SetNextPosition, 1), -1);

    const ClusterFetchReply oldest = cluster.Fetch(ClusterOperation::FetchOldest, 0);
    EXPECT_EQ(oldest.position, 0);
    EXPECT_EQ(oldest.isLast, 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Processing));
    const ClusterFetchReply newest = cluster.Fetch(ClusterOperation::FetchNewest, 0);
    EXPECT_EQ(newest.position, 2);
    EXPECT_EQ(newest.isLast, 1);

    EXPECT_EQ(cluster.Call(ClusterOperation::Release, 0, oldest.tickStamp - 1, 1, kReleaseByConsumer1), 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Processing));
    EXPECT_EQ(cluster.Call(ClusterOperation::Release, 0, oldest.tickStamp, 1, kReleaseByConsumer1), 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Free));
    EXPECT_EQ(cluster.Call(ClusterOperation::Release, -1, 0), -1);
    EXPECT_EQ(cluster.Call(ClusterOperation::Release, 3, 0), -1);
    EXPECT_EQ(
        rig.client.Request(IOCTL_TQ_CLUSTER_REQUEST, ClusterRequest{0, ClusterOperation(1), 0, 0, 0, 1, 0}),
        -1);

    // A free surface is taken now, and the grabber goes on from there.
    EXPECT_EQ(cluster.Call(ClusterOperation::SetNextPosition, 0), 0);
    cluster.FillFrames(1);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Filled));
}

TEST(Corvex2GAcquisition, StopFreesTheSurfaceBeingFilled)
{
    Cluster cluster("cfa", 2);
    CorvexRig& rig = cluster.rig;
    ASSERT_EQ(rig.Start(0, cluster.surfaces), 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Filling));
    EXPECT_EQ(rig.Start(0, cluster.surfaces), -1) << "already running";
    EXPECT_EQ(rig.Control(Acquisition::Stop, 0), 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Free));
    EXPECT_EQ(rig.Control(Acquisition::Stop, 0), 0) << "a stopped grabber stops again";
    ASSERT_EQ(rig.Start(0, cluster.surfaces), 0);
    rig.Go(0);
    cluster.FillFrames(1);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Filled));
}

TEST(Corvex2GCluster, OverwritesTheOldestSurfaceWhenAllowed)
{
    Cluster cluster("quillo", 2);
    CorvexRig& rig = cluster.rig;
    ASSERT_EQ(rig.Start(0, cluster.surfaces, static_cast<int32_t>(cluster.discard), kOverwriteOldest), 0);
    rig.Go(0);
    cluster.FillFrames(4);
    const ClusterFetchReply newest = cluster.Fetch(ClusterOperation::FetchNewest, 0);
    EXPECT_EQ(newest.position, 1);
    EXPECT_EQ(
        rig.client.Query(IOCTL_TQ_BUFFER_STATE,
                         Protocol::BufferStateRequest{Protocol::BufferOperation::GetFrameNumber, 1, 0, 0}),
        3u);
}

TEST(Corvex3GCluster, MovesOnlyTheNextPositionOfARunningGrabber)
{
    Cluster cluster("fenn", 4);
    CorvexRig& rig = cluster.rig;
    ASSERT_EQ(rig.Start(0, cluster.surfaces, static_cast<int32_t>(cluster.discard), 0, -1, 2), 0);
    EXPECT_EQ(rig.Board()->QueuedTransfers(0), 2u);
    EXPECT_EQ(cluster.Call(ClusterOperation::SetNextPosition, 3), 0);
    EXPECT_EQ(cluster.Call(ClusterOperation::SetNextPosition, 4), -1);
    rig.Go(0);
    cluster.FillFrames(1);
    // Surface 0 was queued first and done first; the refill took the new next position.
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Filled));
    EXPECT_EQ(rig.State(3), static_cast<uint32_t>(State::Filling));
    EXPECT_EQ(rig.State(2), static_cast<uint32_t>(State::Free));
    // A release that names no surface answers 0 and frees nothing, however far off the list it points.
    ASSERT_EQ(cluster.Call(ClusterOperation::SetFlags, 0, 0, 2, kReleaseByConsumer2), 0);
    const uint64_t filledAt = cluster.Fetch(ClusterOperation::FetchNewest, 0, 2).tickStamp;
    for (const int32_t position : {4, 9, INT32_MAX, -1, INT32_MIN})
        EXPECT_EQ(cluster.Call(ClusterOperation::Release, position, filledAt, 2, kReleaseByConsumer2), 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Filled));
    EXPECT_EQ(cluster.Call(ClusterOperation::Release, 0, filledAt, 2, kReleaseByConsumer2), 0);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Free));
}

TEST(Corvex3GQueue, ClampsItsDepth)
{
    const std::tuple<int32_t, bool, size_t> kCases[] = {
        {0, false, 1}, {1000, false, 6}, {3, false, 3}, {8, true, 1}};
    for (const auto& [depth, host, queued] : kCases) {
        CorvexRig rig("osker");
        rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{host, 0, 0});
        Words surfaces;
        for (uint32_t state = 0; state < 6; ++state)
            surfaces.push_back(rig.AddSurface(state, kLineBytes, kLines));
        ASSERT_EQ(rig.Start(0, surfaces, -1, 0, -1, depth), 0);
        // The host routine hands a transfer over once its descriptors have been copied.
        rig.machine.GetClock().Advance(std::chrono::milliseconds(1));
        EXPECT_EQ(rig.Board()->QueuedTransfers(0), queued) << depth << host;
    }
}

TEST(Corvex3GInterrupts, AreEnabledAndDisabledGrabberByGrabber)
{
    CorvexRig rig("fenn");
    const size_t before = rig.Board()->LineControlWrites().size();
    EXPECT_EQ(rig.Control(Acquisition::ConnectLine, 1), 0);
    EXPECT_EQ(rig.Control(Acquisition::DisconnectLine, 1), 0);
    const auto& writes = rig.Board()->LineControlWrites();
    EXPECT_THAT(Words(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()),
                ElementsAre(0x10000u, 0x20000u));
}

TEST(Corvex2GLines, AreRoutedToAGrabberAndBack)
{
    CorvexRig rig("cfa");
    const auto& commands = rig.Board()->BoardCommands();
    const auto& routes = rig.Board()->LineControlWrites();
    const auto commandsBefore = static_cast<std::ptrdiff_t>(commands.size());
    const auto routesBefore = static_cast<std::ptrdiff_t>(routes.size());
    EXPECT_EQ(rig.Control(Acquisition::ConnectLine, 1, 1), 0);
    EXPECT_EQ(rig.Control(Acquisition::DisconnectLine, 1, 1), 0);
    EXPECT_THAT(Words(commands.begin() + commandsBefore, commands.end()), ElementsAre(16u << 6, 32u << 6));
    EXPECT_THAT(Words(routes.begin() + routesBefore, routes.end()),
                ElementsAre(0x4555u << 16, 0x8AAAu << 16));
}

TEST(Corvex3GFirmware, SilencesAConfiguredBoardBeforeReconfiguringIt)
{
    CorvexRig rig("tolvane");
    EXPECT_THAT(rig.Board()->BoardCommands(), ElementsAre(0x40000000u, 0x1001u));
    EXPECT_THAT(rig.Board()->PcieBridge()->InterruptControlWrites(), testing::Contains(0x2000046u));
    Bytes request(4, 0);
    request[0] = 1;
    const Bytes image = ReadFirmware("tolvane.hfm");
    request.insert(request.end(), image.begin(), image.end());
    rig.client.Require(IOCTL_TQ_CONFIGURE_FPGA, request);
    EXPECT_THAT(rig.Board()->BoardCommands(),
                ElementsAre(0x40000000u, 0x1001u, 0x80000000u, 0x40000000u, 0x1001u));
}

TEST(CorvexRoutine, StaysWhileTransfersExist)
{
    CorvexRig rig("cfa", false);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, uint64_t{0}), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{0, 0, 0}), 0);
    rig.client.Require(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("cfa.hfm"));
    const uint32_t discard = rig.RequireTransfer(CorvexRig::WholeImage(-1, 0, kLineBytes, kLines, {}));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0}), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{0, 0, 0}), 0);
    // Only the host routine has room for so many descriptors.
    rig.client.Require(IOCTL_TQ_DELETE_TRANSFER, discard);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{0, 0, 0x1FBFFF}),
              0);
    const uint32_t host = rig.RequireTransfer(CorvexRig::WholeImage(-1, 0, kLineBytes, kLines, {}));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0}), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, host), 0);
}

TEST(CorvexTransfer, RefusesBadRequests)
{
    CorvexRig rig("cfa");
    uint32_t index = 0;
    const auto create = [&](auto change) {
        TransferRequest request = CorvexRig::WholeImage(0, 0, kLineBytes, kLines, {0});
        change(request);
        return rig.CreateTransfer(request, index);
    };
    EXPECT_EQ(create([](TransferRequest& r) { r.grabber = 2; }), -1);
    EXPECT_EQ(create([](TransferRequest& r) { r.bufferState = 4096; }), -1);
    EXPECT_EQ(create([](TransferRequest& r) { r.bufferState = -2; }), -1);
    EXPECT_EQ(create([](TransferRequest& r) { r.planeCount = 0; }), -1);
    EXPECT_EQ(create([](TransferRequest& r) { r.buffers[0] = 7; }), -1);
    TransferRequest request = CorvexRig::WholeImage(-1, 0, kLineBytes, kLines, {});
    EXPECT_EQ(
        rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, Buffer(&request, kMinTransferRequestBytes - 1), index),
        -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, Buffer(&request, kMinTransferRequestBytes),
                                 Buffer(&index, 2)),
              -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{4095}), -1);
    EXPECT_EQ(rig.Control(Acquisition::ConnectLine, 0, 4), -1);
    EXPECT_EQ(rig.Control(Acquisition::Start, 0), -1);
    EXPECT_EQ(rig.Control(Acquisition(4), 0), -1);
}

TEST(CorvexRegisters, ReadOnlyInsideTheirRanges)
{
    CorvexRig rig("cfa");
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, kSignatureOffset), kSignature);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, uint32_t{0xF1001234}), 0x1234u);
    uint32_t value = 0;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x0003FFFE}, value), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x00040000}, value), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x02000000}, value), -1);
    // A microcontroller that never answers costs one time-out, and the value is not made up.
    rig.Board()->Faults().stuckReadyBit = true;
    value = 0;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0xF1001234}, value), -1);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, kSignatureOffset), kSignature);
}

TEST(CorvexBoardMemory, ReadsConsecutiveWordsOfWhatATableWrote)
{
    CorvexRig rig("cfa");
    rig.client.Require(IOCTL_TQ_WRITE_LUT, uint32_t{0x1000}, Words{11, 22, 33, 44});
    Words words(4);
    rig.client.Require(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x40001000}, words);
    EXPECT_THAT(words, ElementsAre(11u, 22u, 33u, 44u));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x4003FFFC}, words), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x3FFFFFFC}, words), -1);
    rig.client.Require(IOCTL_TQ_WRITE_BOARD_MEMORY, uint32_t{0x40001010}, Words{5, 6});
    // A write is for a data port: both words go to the one address.
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x40001010}), 6u);
}

TEST(CorvexIdentity, WritesWholeWordsAndReadsBack)
{
    CorvexRig rig("quillo");
    Bytes start(16);
    rig.client.Require(IOCTL_TQ_READ_NVMEMORY, uint32_t{0}, start);
    EXPECT_EQ(std::string(start.begin(), start.begin() + 6), "CORVEX");
    rig.client.Require(IOCTL_TQ_WRITE_NVMEMORY, uint32_t{5}, Bytes{'a', 'b', 'c'});
    Bytes after(16);
    rig.client.Require(IOCTL_TQ_READ_NVMEMORY, uint32_t{0}, after);
    EXPECT_EQ(std::string(after.begin(), after.begin() + 8), "CORVEabc");
    {
        auto board = rig.Board();
        EXPECT_EQ(std::string(board->Eeprom().Contents().begin(), board->Eeprom().Contents().begin() + 8),
                  "CORVEabc");
    }
    Bytes tooFar(2);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{511}, tooFar), -1);
}

} // namespace

namespace {

TEST(CorvexFlash, KeepsWhatIsWrittenOnBoardsThatHaveIt)
{
    {
        CorvexRig rig("cfa");
        const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
        rig.client.Require(IOCTL_TQ_WRITE_FLASH, uint32_t{0x1000}, data);
        Bytes back(data.size());
        rig.client.Require(IOCTL_TQ_READ_FLASH, uint32_t{0x1000}, back);
        EXPECT_EQ(back, data);
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_FLASH, Buffer(), back), -1);
    }
    CorvexRig rig("quillo");
    Bytes back(8);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_FLASH, uint32_t{0}, back), -1);
}

} // namespace
