// Files that share a board: each one's objects, and what closing it or freeing them mid-frame does.
#include "support/corvex/OneSurface.h"

#include <cstring>

using namespace Protocol::Corvex;
using namespace Testing;

namespace {

using enum Protocol::KernelSignal;

constexpr uint32_t kLineBytes = 128;
constexpr uint32_t kLines = 8;

struct Process {
    Process(CorvexRig& rig, uint32_t grabber)
        : client(rig.machine, rig.NodeName()), list(client.CreateEventList()), grabber(grabber)
    {
        GuardedMemory& image = rig.memory.emplace_back(kLineBytes * kLines);
        buffer = client.LockBuffer(Buffer(image.Data(), image.Size()));
        client.Require(IOCTL_TQ_BUFFER_STATE,
                       Protocol::BufferStateRequest{Protocol::BufferOperation::Initialise, grabber, 0, 0});
        const TransferRequest request =
            CorvexRig::WholeImage(static_cast<int32_t>(grabber), grabber, kLineBytes, kLines, {buffer});
        client.Require(IOCTL_TQ_CREATE_TRANSFER, request, transfer);
        // Frames that find the surface full go nowhere.
        const TransferRequest discard = CorvexRig::WholeImage(-1, grabber, kLineBytes, kLines, {});
        client.Require(IOCTL_TQ_CREATE_TRANSFER, discard, fallback);
    }

    int32_t Start()
    {
        AcquisitionRequest request{};
        request.operation = Acquisition::ConnectLine;
        request.grabber = grabber;
        request.hardwareLine = grabber;
        Words words(16);
        std::memcpy(words.data(), &request, sizeof request);
        if (const int32_t result = client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words); result != 0)
            return result;
        request.operation = Acquisition::Start;
        request.eventList = static_cast<int32_t>(list);
        request.defaultTransfer = static_cast<int32_t>(fallback);
        request.timeoutMs = -1;
        request.modeFlags = kReleaseByConsumer1;
        request.count = 1;
        request.queueDepth = 4;
        std::memcpy(words.data(), &request, sizeof request);
        words[sizeof request / 4] = transfer;
        return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words);
    }

    /// Counts the frames, and releases each one that reached the surface so that the grabber can fill
    /// it again.
    uint32_t CountFrames(uint32_t frames)
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < 100 && count < frames; ++i) {
            const KernelEvent event = client.NextEvent(list);
            if (event == Protocol::kNoEvent)
                break;
            if (event.signal != kEventSurfaceFilled)
                continue;
            ++count;
            if (static_cast<int32_t>(event.value) < 0)
                continue;
            const auto fetched = client.Query<Protocol::ClusterFetchReply>(
                IOCTL_TQ_CLUSTER_REQUEST,
                Protocol::ClusterRequest{0, Protocol::ClusterOperation::FetchOldest, grabber, 0, 0, 1, 0});
            client.Require(IOCTL_TQ_CLUSTER_REQUEST,
                           Protocol::ClusterRequest{fetched.tickStamp, Protocol::ClusterOperation::Release,
                                                    grabber, 0, fetched.position, 1, kReleaseByConsumer1});
        }
        return count;
    }

    DeviceClient client;
    uint32_t list;
    uint32_t grabber;
    uint32_t buffer = 0;
    uint32_t transfer = 0;
    uint32_t fallback = 0;
};

class OwnerTest : public testing::TestWithParam<std::string> {};

TEST_P(OwnerTest, ClosingOneFileStopsOnlyItsGrabber)
{
    CorvexRig rig(GetParam());
    rig.SetCamera(0, kLineBytes, kLines, 1, Protocol::kEndlessCount);
    rig.SetCamera(1, kLineBytes, kLines, 1, Protocol::kEndlessCount);
    auto first = std::make_unique<Process>(rig, 0);
    Process second(rig, 1);
    ASSERT_EQ(first->Start(), 0);
    ASSERT_EQ(second.Start(), 0);
    rig.Go(0);
    rig.Go(1);
    EXPECT_EQ(first->CountFrames(2), 2u);

    first.reset();
    const uint32_t framesOfFirst = rig.Board()->FramesDelivered(0);
    EXPECT_EQ(second.CountFrames(3), 3u);
    EXPECT_EQ(rig.Board()->FramesDelivered(0), framesOfFirst);
    EXPECT_GE(rig.Board()->FramesDelivered(1), 3u);
    // The second file's objects are all still there.
    EXPECT_EQ(second.client.Request(IOCTL_TQ_DELETE_TRANSFER, second.transfer), 0);
    EXPECT_EQ(second.client.Request(IOCTL_TQ_FREE_BUFFER, second.buffer), 0);
}

TEST_P(OwnerTest, KeepsWhatARunningGrabberUsesUntilItStops)
{
    CorvexRig rig(GetParam());
    rig.SetCamera(0, kLineBytes, kLines, 1, Protocol::kEndlessCount);
    Process process(rig, 0);
    ASSERT_EQ(process.Start(), 0);
    rig.Go(0);
    EXPECT_EQ(process.CountFrames(1), 1u);

    // The indexes go at once; the grabber keeps filling memory that is still mapped.
    EXPECT_EQ(process.client.Request(IOCTL_TQ_FREE_BUFFER, process.buffer), 0);
    EXPECT_EQ(process.client.Request(IOCTL_TQ_DELETE_TRANSFER, process.transfer), 0);
    EXPECT_EQ(process.client.Request(IOCTL_TQ_DELETE_TRANSFER, process.transfer), -1);
    EXPECT_EQ(process.CountFrames(3), 3u);
    EXPECT_TRUE(rig.memory.back().GuardsIntact());
}

// With the host routine, the grabber's next transfer goes to the board in a command that the board
// copies a little later. Stopping the grabber, or closing its file, before that must end the command
// with it: it neither restarts the grabber nor leaves the board's memory path waiting.
TEST_P(OwnerTest, AHostStartOnItsWayEndsWithItsGrabber)
{
    for (const bool closes : {false, true}) {
        CorvexRig rig(GetParam());
        rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0});
        rig.SetCamera(0, kLineBytes, kLines, 1, Protocol::kEndlessCount);
        const Words surfaces{rig.AddSurface(0, kLineBytes, kLines), rig.AddSurface(1, kLineBytes, kLines)};
        ASSERT_EQ(rig.Start(0, surfaces), 0);
        rig.Go(0);
        ASSERT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().signal, kEventSurfaceFilled);
        // The completion has just sent the second surface on its way.
        if (closes) {
            rig.Reopen();
            EXPECT_TRUE(GrabOneFrame(rig, true)) << "the next process cannot grab";
            continue;
        }
        ASSERT_EQ(rig.Control(Acquisition::Stop, 0), 0);
        const uint32_t delivered = rig.Board()->FramesDelivered(0);
        EXPECT_THAT(rig.EventsUntil(kEventSurfaceFilled), testing::IsEmpty());
        EXPECT_EQ(rig.Board()->FramesDelivered(0), delivered) << "the stopped grabber took a frame";
        EXPECT_EQ(rig.Board()->QueuedTransfers(0), 0u);
        EXPECT_EQ(rig.State(1), static_cast<uint32_t>(Protocol::BufferState::Free));
    }
}

INSTANTIATE_TEST_SUITE_P(Cores, OwnerTest, testing::Values("cfa", "fenn"));

} // namespace
