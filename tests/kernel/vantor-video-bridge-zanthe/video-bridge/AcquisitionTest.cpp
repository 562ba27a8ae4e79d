#include "Rig.h"

#include <future>

namespace {

using enum Protocol::KernelSignal;

using enum BufferState;

constexpr KernelEvent kStartedEvent{kEventStartOfSequence, 0, 0};
constexpr KernelEvent kEndedEvent{kEventEndOfSequence, 0, 0};

void PlayIntoAFrame(Rig& rig)
{
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->GrabberAt(0).IsInFrame(); }));
}

TEST(WardelAcquisition, TakesAPlanarFrameBottomUp)
{
    // Rows of 1000 bytes cross pages, and the chroma rows of 500 grow to 504.
    constexpr uint32_t kGrabber = 20, kWidth = 1000, kHeight = 24, kPitch = 1024;
    constexpr uint32_t kRowBytes[] = {1000, 504, 504};
    Rig rig;
    rig.SetPictureSize(kGrabber, kWidth, kHeight);

    ImageTransferRequest request{};
    request.lineCount = kHeight;
    request.extraLineCount = 2;
    request.surfaceSlot = 7;
    request.bottomUp = 1;
    request.planeCount = 3;
    for (uint32_t plane = 0; plane < 3; ++plane) {
        const uint32_t divisor = plane == 0 ? 1 : 2;
        request.lineBytes[plane] = kWidth / divisor;
        request.pitchBytes[plane] = kPitch;
        request.lineDivisors[plane] = divisor;
        request.planeCodes[plane] = plane;
        request.buffers[plane] =
            rig.client.LockBuffer(rig.memory.emplace_back(kPitch * kHeight / divisor, 0xEE));
    }
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, request)};
    ControlRequest start = rig.StartRequest(1);
    start.grabber = kGrabber;
    ASSERT_EQ(rig.Control(start), 0);
    EXPECT_EQ(rig.Board()->Registers()[0x08000 + 16 * kGrabber], 0x1FFFFF0u);
    ASSERT_THAT(
        rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
        ElementsAre(kEventStartOfSequence, kEventLastFrame, kEventSurfaceFilled, kEventEndOfSequence));

    const auto stamp =
        Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, kWidth, std::span(rig.memory[0]).last(kPitch));
    ASSERT_TRUE(stamp);
    const Sim::TestCard card{1, stamp->frame, kWidth, kHeight}; // grabber 20 looks at VID2
    for (uint32_t plane = 0; plane < 3; ++plane) {
        const uint32_t rows = kHeight / request.lineDivisors[plane];
        Bytes expected(kPitch * rows, 0xEE);
        for (uint32_t row = 0; row < rows; ++row) {
            card.EncodeRow({Sim::PixelFormat::PlanarYuv}, plane, row * request.lineDivisors[plane],
                           std::span(expected).subspan((rows - 1 - row) * kPitch, kRowBytes[plane]));
        }
        EXPECT_TRUE(rig.memory[plane] == expected) << "plane " << plane;
        EXPECT_EQ(rig.client.Query(IOCTL_TQ_BUFFER_STATE,
                                   BufferStateRequest{BufferOperation::GetPlaneSize, 7, plane, 0}),
                  rows * kRowBytes[plane]);
    }
}

TEST(WardelAcquisition, ATimeOutEndsTheRunAndFreesTheSurface)
{
    Rig rig;
    rig.AddSurfaces(1);
    const auto timesOut = ElementsAre(kStartedEvent, KernelEvent{kEventFailure, kTimedOut, 0}, kEndedEvent);

    rig.Board()->Faults().noVideo = true;
    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    EXPECT_THAT(rig.States(), ElementsAre(Filling));
    rig.Advance(999ms);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), IsEmpty());
    rig.Advance(1ms);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), timesOut);
    EXPECT_THAT(rig.States(), ElementsAre(Free));

    // One that strikes in mid-frame also keeps the rest of the frame out of the surface.
    rig.Board()->Faults().noVideo = false;
    rig.Advance(39ms - rig.machine.GetClock().Now() % 40ms + 40ms);
    ControlRequest start = rig.StartRequest(kEndless);
    start.timeoutMs = 10;
    ASSERT_EQ(rig.Control(start), 0);
    rig.Advance(200ms);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), timesOut);
    EXPECT_THAT(rig.memory[0], testing::Each(0));
}

TEST(WardelAcquisition, AStopWaitsOnlyForAFrameInProgress)
{
    Rig rig;
    rig.AddSurfaces(2);
    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    EXPECT_EQ(rig.Control(Operation::Halt), 0);
    EXPECT_EQ(rig.Control(Operation::Halt), 0);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), ElementsAre(kStartedEvent, kEndedEvent));
    EXPECT_THAT(rig.States(), ElementsAre(Free, Free));

    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    PlayIntoAFrame(rig);
    EXPECT_EQ(rig.Control(Operation::Halt), 0);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), IsEmpty());
    EXPECT_THAT(
        rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
        ElementsAre(kEventStartOfSequence, kEventLastFrame, kEventSurfaceFilled, kEventEndOfSequence));
    EXPECT_THAT(rig.States(), ElementsAre(Filled, Free));

    // Unless the caller loses patience and takes its surface back.
    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    PlayIntoAFrame(rig);
    rig.Control(Operation::Halt);
    rig.Control(Operation::Stop);
    rig.Advance(100ms);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), IsEmpty());
    EXPECT_THAT(rig.States(), ElementsAre(Filled, Free));
    EXPECT_THAT(rig.memory[1], testing::Each(0));
}

TEST(WardelAcquisition, MovesAFrameInStepsBetweenWhichTheMachineGoesOn)
{
    // The machine has one thread for all boards: an event due as the frame ends runs before the board
    // has moved the whole frame, and the frame still ends complete.
    constexpr uint32_t kWidth = 64, kHeight = 256;
    constexpr uint8_t kUnwritten = 0xEE;
    Rig rig;
    rig.SetPictureSize(0, kWidth, kHeight);
    ImageTransferRequest request = Rig::GreyTransfer(0, 0);
    request.lineCount = kHeight;
    rig.client.Require(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::Initialise, 0, 0, 0});
    Bytes& memory = rig.memory.emplace_back(kWidth * kHeight, kUnwritten);
    request.buffers[0] = rig.buffers.emplace_back(rig.client.LockBuffer(memory));
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, request)};
    const auto rowsWritten = [&memory] {
        uint32_t rows = 0;
        for (uint32_t row = 0; row < kHeight; ++row)
            rows += std::ranges::any_of(std::span(memory).subspan(row * kWidth, kWidth),
                                        [](uint8_t byte) { return byte != kUnwritten; });
        return rows;
    };

    ASSERT_EQ(rig.Control(rig.StartRequest(1)), 0);
    PlayIntoAFrame(rig);
    Sim::Clock& clock = rig.machine.GetClock();
    const Sim::Time frameBegin = clock.Now() - clock.Now() % 40ms;
    std::optional<uint32_t> rowsAtTheEnd;
    clock.At(frameBegin + Sim::Duration(40ms) * 576 / 625, [&] {
        const Sim::Board::Access access(rig.machine.BoardAt(0));
        rowsAtTheEnd = rowsWritten();
    });
    ASSERT_THAT(
        rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
        ElementsAre(kEventStartOfSequence, kEventLastFrame, kEventSurfaceFilled, kEventEndOfSequence));
    clock.Settle();
    ASSERT_TRUE(rowsAtTheEnd);
    EXPECT_GT(*rowsAtTheEnd, 0u);
    EXPECT_LT(*rowsAtTheEnd, kHeight / 4);
    EXPECT_EQ(rowsWritten(), kHeight);
}

TEST(WardelAcquisition, ReactsToDamagedFramesAndToTheBoardsLines)
{
    Rig rig;
    rig.AddSurfaces(4);
    rig.Board()->DamageFrame(0); // from before the start, so it does not count
    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventSurfaceFilled),
                ElementsAre(kEventStartOfSequence, kEventSurfaceFilled));
    rig.Board()->ViolateTrigger(0);
    rig.Board()->DamageFrame(0);
    rig.Advance(100ms);
    EXPECT_THAT(rig.client.PendingEvents(rig.list),
                ElementsAre(KernelEvent{kEventTriggerViolation, 0, 0},
                            KernelEvent{kEventFailure, kFrameError, 0}, kEndedEvent));

    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventSurfaceFilled),
                ElementsAre(kEventStartOfSequence, kEventSurfaceFilled));
    rig.Board()->PulseStopLine(0);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), ElementsAre(kEndedEvent));
}

TEST(WardelAcquisition, ListsATransferWhoseChainFailsUntilItIsDeleted)
{
    using Request = ImageTransferRequest;
    constexpr uint32_t kUnwritten = 0xFFFFFFFF;
    Rig rig;
    const uint32_t buffer = rig.client.LockBuffer(rig.memory.emplace_back(Rig::kWidth * Rig::kHeight));
    // clang-format off
    const std::pair<const char*, void (*)(Request&)> refused[] = {
        {"slot 4096", [](Request& r) { r.surfaceSlot = 4096; }},
        {"slot -2", [](Request& r) { r.surfaceSlot = -2; }},
        {"a plane count that wraps the size", [](Request& r) { r.planeCount = 0x40000001; }},
        {"divisor 0", [](Request& r) { r.lineDivisors[0] = 0; }},
    };
    const std::pair<const char*, void (*)(Request&)> failed[] = {
        {"no planes", [](Request& r) { r.planeCount = 0; }},
        {"no lines", [](Request& r) { r.lineCount = 0; }},
        {"unknown buffer", [](Request& r) { r.buffers[0] = 9; }},
        {"one line too many", [](Request& r) { ++r.lineCount; }},
        {"a pitch that wraps", [](Request& r) { r.bottomUp = 1; r.lineCount = 3; r.pitchBytes[0] = 0x80000000; }},
    };
    // clang-format on
    for (const auto& [what, change] : refused) {
        Request request = Rig::GreyTransfer(0, buffer);
        change(request);
        uint32_t index = kUnwritten;
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, request, index), -1) << what;
        EXPECT_EQ(index, kUnwritten) << what;
    }
    for (const BridgeTransferRequest& request :
         std::initializer_list<BridgeTransferRequest>{{64, 0, 0, 1, buffer}, {64, 64, 0, 2, buffer}}) {
        uint32_t index = kUnwritten;
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_BRIDGE_TRANSFER, request, index), -1);
        EXPECT_EQ(index, kUnwritten);
    }

    // These are listed one after another, and each answers its index.
    Words listed;
    for (const auto& [what, change] : failed) {
        Request request = Rig::GreyTransfer(0, buffer);
        change(request);
        uint32_t index = kUnwritten;
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, request, index), -1) << what;
        EXPECT_EQ(index, listed.size()) << what;
        listed.push_back(index);
    }
    for (const BridgeTransferRequest& request :
         std::initializer_list<BridgeTransferRequest>{{0, 64, 0, 1, buffer}, {257, 64, 0, 1, buffer}}) {
        uint32_t index = kUnwritten;
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_BRIDGE_TRANSFER, request, index), -1);
        EXPECT_EQ(index, listed.size());
        listed.push_back(index);
    }

    // None of them can be started, neither for a surface nor as the fallback.
    rig.AddSurfaces(1);
    EXPECT_EQ(rig.transfers.back(), listed.size());
    ControlRequest start = rig.StartRequest(1);
    const uint32_t good = std::exchange(rig.transfers[0], listed[3]);
    EXPECT_EQ(rig.Control(rig.StartRequest(1)), -1) << "a failed transfer for a surface";
    rig.transfers[0] = good;
    start.fallbackTransfer = listed[2];
    EXPECT_EQ(rig.Control(start), -1) << "a failed fallback";
    EXPECT_EQ(rig.Board()->StartCount(0), 0u);

    for (const uint32_t index : listed)
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, index), 0) << index;
    for (const uint32_t index : listed)
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, index), -1) << index;

    // Deleted, they leave the first index and the first descriptor slot to the next.
    rig.client.Require(IOCTL_TQ_DELETE_TRANSFER, rig.transfers[0]);
    rig.client.Require(IOCTL_TQ_DELETE_TRANSFER, *rig.fallback);
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, Rig::GreyTransfer(0, rig.buffers[0]))};
    rig.fallback = rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, Rig::GreyTransfer(kNoSurface, 0));
    EXPECT_THAT(rig.transfers, ElementsAre(0));
    ASSERT_EQ(rig.Control(rig.StartRequest(1)), 0);
    EXPECT_EQ(rig.Board()->Registers()[0x08000], 0x1FFFFF0u);
}

TEST(WardelAcquisition, ReleasesTheFailedTransfersOfAFileThatCloses)
{
    Rig rig;
    {
        Testing::DeviceClient other(rig.machine, "/dev/wardel0");
        ImageTransferRequest request = Rig::GreyTransfer(0, other.LockBuffer(rig.memory.emplace_back(64)));
        uint32_t index = 0xFFFFFFFF;
        ASSERT_EQ(other.Request(IOCTL_TQ_CREATE_TRANSFER, request, index), -1);
        ASSERT_EQ(index, 0u);
    }
    rig.AddSurfaces(1);
    EXPECT_THAT(rig.transfers, ElementsAre(0));
    ASSERT_EQ(rig.Control(rig.StartRequest(1)), 0);
    EXPECT_EQ(rig.Board()->Registers()[0x08000], 0x1FFFFF0u);
}

TEST(WardelAcquisition, RefusesBadStarts)
{
    Rig rig;
    rig.AddSurfaces(2);
    // clang-format off
    const std::pair<const char*, void (*)(ControlRequest&)> cases[] = {
        {"grabber 33", [](ControlRequest& r) { r.grabber = 33; }},
        {"a bridge grabber on a board without the bridge", [](ControlRequest& r) { r.grabber = 32; }},
        {"grabber 48", [](ControlRequest& r) { r.grabber = 48; }},
        {"no surfaces", [](ControlRequest& r) { r.transferCount = 0; }},
        {"a count that wraps the size", [](ControlRequest& r) { r.transferCount = 0x40000001; }},
        {"position past the end", [](ControlRequest& r) { r.startPosition = 2; }},
        {"cluster 257", [](ControlRequest& r) { r.eventList = 257; }},
        {"unknown fallback", [](ControlRequest& r) { r.fallbackTransfer = 9; }},
        {"unknown operation", [](ControlRequest& r) { r.operation = Operation{2}; }},
    };
    // clang-format on
    ControlRequest start = rig.StartRequest(kEndless);
    for (const auto& [what, change] : cases) {
        ControlRequest request = start;
        change(request);
        EXPECT_EQ(rig.Control(request), -1) << what;
    }
    const uint32_t second = std::exchange(rig.transfers[1], *rig.fallback);
    EXPECT_EQ(rig.Control(start), -1) << "a transfer without a surface in the list";
    rig.transfers[1] = second;
    EXPECT_EQ(rig.Board()->StartCount(0), 0u);

    ASSERT_EQ(rig.Control(start), 0);
    EXPECT_EQ(rig.Control(start), -1);
    EXPECT_EQ(rig.Control(Operation::SetEventList), -1);
    start.grabber = 1;
    EXPECT_EQ(rig.Control(start), -1) << "the cluster is in use";
    rig.Control(Operation::Halt);
    EXPECT_EQ(rig.Control(start), 0);
}

TEST(WardelAcquisition, WhatARunningGrabberUsesOutlivesItsDeletion)
{
    Rig rig;
    const size_t pagesBefore = rig.machine.Dma().MappedPageCount();
    rig.AddSurfaces(1);

    // With no free surface, frames go through this one, whose lines are longer than the scratch buffer.
    ImageTransferRequest wide = Rig::GreyTransfer(kNoSurface, 0);
    wide.lineBytes[0] = 9000;
    rig.fallback = rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, wide);
    ASSERT_EQ(rig.Control(rig.StartRequest(2)), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_FREE_BUFFER, rig.buffers[0]), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, rig.transfers[0]), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, rig.transfers[0]), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, *rig.fallback), 0);

    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
                ElementsAre(kEventStartOfSequence, kEventSurfaceFilled, kEventLastFrame, kEventSurfaceFilled,
                            kEventEndOfSequence));
    EXPECT_TRUE(Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, Rig::kWidth, rig.memory[0]));
    rig.Control(Operation::Stop);
    EXPECT_EQ(rig.machine.Dma().MappedPageCount(), pagesBefore);
    EXPECT_EQ(rig.Fetch(ClusterOperation::FetchOldest).position, -1);
}

TEST(WardelAcquisition, ClosingAFileEndsItsDmaEvenWithoutInterrupts)
{
    for (const bool interruptsLost : {false, true}) {
        Rig rig;
        const size_t pagesBefore = rig.machine.Dma().MappedPageCount();
        rig.AddSurfaces(2);
        ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
        PlayIntoAFrame(rig);
        rig.Board()->Faults().interruptsLost = interruptsLost;
        rig.client.Close();
        EXPECT_TRUE(rig.Board()->GrabberAt(0).IsStopped());
        EXPECT_EQ(rig.machine.Dma().MappedPageCount(), pagesBefore);
        rig.Advance(2s);
    }
}

TEST(WardelAcquisition, AChangeOfAnInputReachesAllItsGrabbers)
{
    Rig rig("talvo");
    std::map<uint32_t, uint32_t> listOf;
    for (const uint32_t grabber : {0, 16, 32, 1}) {
        ControlRequest attach{};
        attach.operation = Operation::SetEventList;
        attach.grabber = grabber;
        attach.eventList = listOf[grabber] = rig.client.CreateEventList();
        ASSERT_EQ(rig.Control(attach), 0);
    }
    const auto post = [&](KernelEvent event, uint32_t mask) {
        rig.client.Require(IOCTL_TQ_POST_EVENT, PostEventRequest{0, event, mask});
        Words reached;
        for (const auto& [grabber, list] : listOf) {
            if (rig.client.PendingEvents(list) == std::vector{event})
                reached.push_back(grabber);
        }
        return reached;
    };
    EXPECT_THAT(post({kEventConnector, kInputChanged, 0}, 0), ElementsAre(0, 16, 32));
    EXPECT_THAT(post({kEventConnector, 1, 0}, 0x10002), ElementsAre(1, 16));
    EXPECT_THAT(post({20, 0, 0}, 1), IsEmpty());
    EXPECT_THAT(rig.client.PendingEvents(rig.list), IsEmpty());

    post({kEventConnector, 1, 5}, 1 << 5);
    EXPECT_THAT(rig.client.PendingEvents(rig.list),
                ElementsAre(KernelEvent{kEventConnector, kUndelivered, 5}));
}

} // namespace

namespace {

// A frame of a run ends while interrupts are lost. When they come back, the interrupt routine has taken the
// report off the board but not yet handed it on when the caller gives up on the run and starts the next:
// the new run must not take that frame end for its first.
TEST(WardelAcquisition, ANewRunNeverTakesAFrameEndThatTheInterruptRoutineHasInHand)
{
    constexpr uint32_t kEndOfFramePending = 0x06000;
    Rig rig;
    Sim::DeferredHold& hold = rig.machine.Hold();
    const auto setLost = [&](bool isLost) { rig.Board()->Faults().interruptsLost = isLost; };
    rig.AddSurfaces(2);
    ASSERT_EQ(rig.Control(rig.StartRequest(kEndless)), 0);
    ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventSurfaceFilled),
                testing::Contains(kEventSurfaceFilled));
    setLost(true);
    PlayIntoAFrame(rig);
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return !rig.Board()->GrabberAt(0).IsInFrame(); }));
    rig.client.PendingEvents(rig.list);

    hold.Arm(Sim::DeferredHold::Point::RegisterWritten, kEndOfFramePending);
    setLost(false);
    ASSERT_TRUE(hold.AwaitHeld()) << "the interrupt routine did not come";
    // Out of a frame, the board stops at once, and so does the run.
    ASSERT_EQ(rig.Control(Operation::Halt), 0);
    for (uint32_t slot = 0; slot < 2; ++slot) {
        rig.client.Require(IOCTL_TQ_BUFFER_STATE,
                           BufferStateRequest{BufferOperation::Initialise, slot, 0, 0});
        std::ranges::fill(rig.memory[slot], 0);
    }
    // The start may have to wait for the interrupt routine, which is let go once it does or has returned.
    auto start = std::async(std::launch::async, [&] { return rig.Control(rig.StartRequest(2)); });
    for (int polls = 0;
         polls < 10000 && start.wait_for(1ms) != std::future_status::ready && !hold.AwaitExcludedThread(1ms);
         ++polls) {
    }
    hold.Release();
    ASSERT_EQ(start.get(), 0);

    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfSequence), ElementsAre(kEventEndOfSequence));
    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
                ElementsAre(kEventStartOfSequence, kEventSurfaceFilled, kEventLastFrame, kEventSurfaceFilled,
                            kEventEndOfSequence));
    for (uint32_t slot = 0; slot < 2; ++slot)
        EXPECT_THAT(rig.memory[slot], testing::Not(testing::Each(0))) << "surface " << slot;
}

} // namespace
