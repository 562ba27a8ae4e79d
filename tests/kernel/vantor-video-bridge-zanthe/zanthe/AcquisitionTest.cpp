#include "ZantheRig.h"

#include <cstring>

namespace {

using enum Protocol::KernelSignal;

using enum BufferState;

constexpr uint32_t kNoPosition = 0xFFFFFFFF;

AcquisitionControlRequest Stop()
{
    AcquisitionControlRequest request{};
    request.operation = AcquisitionOperation::Stop;
    return request;
}

TEST(ZantheAcquisition, TakesAFrameThroughTheChainOfTheFirstTransfer)
{
    constexpr uint32_t kGrabber = 1, kSource = 2, kConnector = 2;
    ZantheRig rig;
    rig.SetPicture(kSource);
    ASSERT_EQ(rig.Connect(kGrabber, kConnector), 0);
    EXPECT_EQ(rig.Board()->Registers()[0x00000], 0x14000u);
    EXPECT_EQ(rig.Board()->Registers()[0x01000], 0x14000u);

    rig.AddSurfaces(1);
    AcquisitionControlRequest start = rig.StartRequest(kGrabber);
    start.digitiserUnit = kSource;
    ASSERT_EQ(rig.Control(start), 0);
    // The pool hands out its highest slots first.
    EXPECT_EQ(rig.Board()->Registers()[0x05000], 0x403FFFF0u);
    EXPECT_EQ(rig.Board()->Registers()[0x02000], 0x500u);

    rig.Go(kSource, 1);
    ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                ElementsAre(kEventStartOfSequence, kEventStartOfFrame, kEventEndOfFrame, kEventLastFrame,
                            kEventSurfaceFilled, kEventEndOfSequence, kEventEndOfActivity));
    EXPECT_EQ(rig.States(), std::vector{Filled});

    const auto stamp = Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, ZantheRig::kWidth, rig.memory[0]);
    ASSERT_TRUE(stamp);
    const Sim::TestCard card{kSource, stamp->frame, ZantheRig::kWidth, ZantheRig::kHeight};
    EXPECT_TRUE(rig.memory[0] == card.EncodePlane({Sim::PixelFormat::Y8}));
    EXPECT_EQ(
        rig.client.Query(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetPlaneSize, 0, 0, 0}),
        ZantheRig::kWidth * ZantheRig::kHeight);
}

TEST(ZantheAcquisition, TakesPlanesBottomUpLineByLine)
{
    constexpr uint32_t kPitch = 80;
    ZantheRig rig;
    rig.client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {},
                       Words{CommandWord(Opcode::PixelSize, 0), 1, CommandWord(Opcode::Planes, 0), 3});
    rig.SetPicture(0);
    CreateTransferRequest request = ZantheRig::GreyTransfer(0, 0);
    request.pixelSize = 3;
    request.planeCount = 3;
    request.pitchBytes = kPitch;
    request.bottomUp = 1;
    for (uint32_t plane = 0; plane < 3; ++plane)
        request.buffers[plane] =
            rig.client.LockBuffer(rig.memory.emplace_back(kPitch * ZantheRig::kHeight, 0xEE));
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, request)};
    ASSERT_EQ(rig.Connect(0, 0), 0);
    ASSERT_EQ(rig.Control(rig.StartRequest()), 0);
    rig.Go(0, 1);
    ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                testing::Contains(kEventSurfaceFilled));

    const std::span lastRow = std::span(rig.memory[0]).last(kPitch);
    const auto stamp = Sim::TestCard::ReadStamp({Sim::PixelFormat::PlanarRgb}, ZantheRig::kWidth, lastRow);
    ASSERT_TRUE(stamp);
    const Sim::TestCard card{0, stamp->frame, ZantheRig::kWidth, ZantheRig::kHeight};
    for (uint32_t plane = 0; plane < 3; ++plane) {
        Bytes expected(kPitch * ZantheRig::kHeight, 0xEE);
        for (uint32_t row = 0; row < ZantheRig::kHeight; ++row) {
            card.EncodeRow(
                {Sim::PixelFormat::PlanarRgb}, plane, row,
                std::span(expected).subspan((ZantheRig::kHeight - 1 - row) * kPitch, ZantheRig::kWidth));
        }
        EXPECT_TRUE(rig.memory[plane] == expected) << "plane " << plane;
    }
}

TEST(ZantheAcquisition, LeavesFilledSurfacesAloneUnlessTold)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(3);
    std::vector<KernelEvent> filled;
    for (KernelEvent event; (event = rig.client.NextEvent(rig.list)).signal != kEventEndOfActivity;) {
        if (event.signal == kEventSurfaceFilled || event.signal == kEventEndOfSequence)
            filled.push_back(event);
    }
    EXPECT_THAT(filled,
                ElementsAre(KernelEvent{kEventSurfaceFilled, 0, 0}, KernelEvent{kEventSurfaceFilled, 1, 0},
                            KernelEvent{kEventSurfaceFilled, kNoPosition, 0},
                            KernelEvent{kEventEndOfSequence, 0, 0}));
    EXPECT_EQ(rig.States(), (std::vector{Filled, Filled}));
    const ClusterFetchReply oldest = rig.Fetch(ClusterOperation::FetchOldest);
    const ClusterFetchReply newest = rig.Fetch(ClusterOperation::FetchNewest, 2);
    EXPECT_EQ(oldest.position, 0);
    EXPECT_EQ(newest.position, 1);
    EXPECT_EQ(newest.isLast, 1);
    EXPECT_LT(oldest.tickStamp, newest.tickStamp);
}

TEST(ZantheAcquisition, OverwritesTheOldestWithFlag16)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(3, 16);
    ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                testing::Contains(kEventEndOfSequence));
    // The third frame went into the first surface, which is now the newest.
    EXPECT_EQ(rig.Fetch(ClusterOperation::FetchNewest, 2).position, 0);
    const ClusterFetchReply oldest = rig.Fetch(ClusterOperation::FetchOldest, 2);
    EXPECT_EQ(oldest.position, 1);
    EXPECT_EQ(oldest.isLast, 0);
}

TEST(ZantheAcquisition, ReleasesOnlyTheSurfaceNamedByItsStamp)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(2, 2);
    ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                testing::Contains(kEventEndOfSequence));
    const ClusterFetchReply taken = rig.Fetch(ClusterOperation::FetchOldest);
    EXPECT_EQ(rig.States(), (std::vector{Processing, Filled}));

    EXPECT_EQ(rig.ClusterCall(ClusterOperation::Release, taken.position, 1, taken.tickStamp + 1), 0);
    EXPECT_EQ(rig.States(), (std::vector{Processing, Filled}));
    EXPECT_EQ(rig.ClusterCall(ClusterOperation::Release, taken.position, 1, taken.tickStamp), 0);
    EXPECT_EQ(rig.States(), (std::vector{Free, Filled}));
}

TEST(ZantheAcquisition, EndsTheSequenceOnTheBoardsWord)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(0xFFFFFFFF);
    ASSERT_EQ(rig.client.NextEvent(rig.list).signal, kEventStartOfSequence);
    // BREAK: the frame in progress is the last.
    rig.client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{CommandWord(Opcode::Break, 0), 0});
    const std::vector<uint32_t> signals = rig.client.SignalsUntil(rig.list, kEventEndOfActivity);
    EXPECT_THAT(std::vector(signals.end() - 2, signals.end()),
                ElementsAre(kEventEndOfSequence, kEventEndOfActivity));
    EXPECT_EQ(rig.Control(Stop()), 0);
}

TEST(ZantheAcquisition, PassesOnTheBoardsStatusToTheGrabberOfEachConnector)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.SetPicture(0);
    ASSERT_EQ(rig.Connect(0, 0), 0);
    ASSERT_EQ(rig.Control(rig.StartRequest()), 0);

    // Connector 1 has no grabber, so only connector 0's timing report arrives.
    rig.Board()->RaiseStatus(1u << 13 | 1u << 12);
    EXPECT_EQ(rig.client.NextEvent(rig.list).signal, kEventTriggerViolation);
    rig.Board()->RaiseStatus(1u << 16);
    EXPECT_EQ(rig.client.NextEvent(rig.list).signal, kEventPanic);
    EXPECT_EQ(rig.Board()->Registers()[0x1A000], 1u);
    // The board has stopped the grabber, so it may be started again.
    EXPECT_EQ(rig.Control(rig.StartRequest()), 0);
    EXPECT_EQ(rig.Control(Stop()), 0);
}

TEST(ZantheAcquisition, AWaitForTheConnectorEndsWhenItReportsOrAfterASecond)
{
    ZantheRig rig;
    ASSERT_EQ(rig.Connect(0, 0), 0);
    AcquisitionControlRequest wait{};
    wait.operation = AcquisitionOperation::WaitForGrabber;
    const Sim::Time before = rig.machine.GetClock().Now();
    EXPECT_NE(rig.Control(wait), 0);
    EXPECT_GE(rig.machine.GetClock().Now() - before, 1s);

    rig.Board()->Registers()[0x1C000] |= 0x10000;
    EXPECT_EQ(rig.Control(wait), 0);
}

TEST(ZantheAcquisition, AStopInMidFrameFreesTheSurfaceAndCopiesNothing)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(0xFFFFFFFF);
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->IsInFrame(0); }));
    EXPECT_EQ(rig.States(), (std::vector{Filling, Free}));
    ASSERT_EQ(rig.Control(Stop()), 0);
    EXPECT_EQ(rig.States(), (std::vector{Free, Free}));
    rig.machine.GetClock().Advance(200ms);
    EXPECT_EQ(rig.Board()->FramesCopied(0), 0u);
}

TEST(ZantheAcquisition, StopsAFileThatIsClosedInMidFrame)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(0xFFFFFFFF);
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->FramesCopied(0) == 2; }));
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->IsInFrame(0); }));
    rig.client.Close();
    rig.machine.GetClock().Advance(200ms);
    // The machine also fails the test if the board writes into memory that is no longer locked.
    EXPECT_EQ(rig.Board()->FramesCopied(0), 2u);
}

TEST(ZantheAcquisition, BeginsARunAfterLostInterruptsWithNothingLeftOver)
{
    ZantheRig rig;
    rig.AddSurfaces(2);
    rig.Run(0xFFFFFFFF);
    ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventSurfaceFilled),
                testing::Contains(kEventSurfaceFilled));
    // Unheard: a whole frame, and the end of the sequence.
    rig.Board()->Faults().interruptsLost = true;
    const uint32_t copied = rig.Board()->FramesCopied(0);
    ASSERT_TRUE(rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->FramesCopied(0) > copied; }));
    rig.client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{CommandWord(Opcode::Abort, 0), 0});
    ASSERT_EQ(rig.Control(Stop()), 0);
    rig.client.PendingEvents(rig.list);
    rig.Board()->Faults().interruptsLost = false;

    ASSERT_EQ(rig.Control(rig.StartRequest()), 0);
    rig.Go(0, 2);
    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                ElementsAre(kEventStartOfSequence, kEventStartOfFrame, kEventEndOfFrame, kEventSurfaceFilled,
                            kEventStartOfFrame, kEventEndOfFrame, kEventLastFrame, kEventSurfaceFilled,
                            kEventEndOfSequence, kEventEndOfActivity));
}

TEST(ZantheAcquisition, ANewRunNeverTakesTheBoardsReportOnTheStoppedOne)
{
    // The board stops the grabber while interrupts are lost. Its report reaches the status routine either
    // after the next start, or before it, but the routine is held up until the start is done.
    for (const bool isHeld : {false, true}) {
        SCOPED_TRACE(isHeld ? "held across the start" : "after the start");
        ZantheRig rig;
        Sim::DeferredHold& hold = rig.machine.Hold();
        rig.AddSurfaces(2);
        rig.Run(1);
        ASSERT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                    testing::Contains(kEventSurfaceFilled));
        rig.Board()->Faults().interruptsLost = true;
        rig.Board()->RaiseStatus(1u << 16);
        ASSERT_EQ(rig.Control(Stop()), 0);
        if (isHeld) {
            hold.Arm(Sim::DeferredHold::Point::SpinLock);
            rig.Board()->Faults().interruptsLost = false;
            ASSERT_TRUE(hold.AwaitHeld()) << "no DPC came";
        }
        ASSERT_EQ(rig.Control(rig.StartRequest()), 0);
        hold.Release();
        rig.Board()->Faults().interruptsLost = false;

        rig.Go(0, 2);
        EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                    ElementsAre(kEventStartOfSequence, kEventStartOfFrame, kEventEndOfFrame,
                                kEventSurfaceFilled, kEventStartOfFrame, kEventEndOfFrame, kEventLastFrame,
                                kEventSurfaceFilled, kEventEndOfSequence, kEventEndOfActivity));
    }
}

/// Loads the bitstream and takes one frame into one surface while the `allocation`-th allocation from
/// there on fails. Each refusal is an error code; a run that goes through brings every event and the
/// picture. The machine fails the test if anything is left behind. False once the fault no longer strikes.
bool TakeAFrameShortOfMemory(const std::string& board, int allocation)
{
    ZantheRig rig(board, false);
    auto& allocationsUntilFailure = rig.machine.Faults().allocationsUntilFailure;
    allocationsUntilFailure = allocation;
    try {
        rig.LoadFirmware();
        rig.SetPicture(0);
        rig.AddSurfaces(1);
        if (rig.Connect(0, 0) != 0 || rig.Control(rig.StartRequest()) != 0)
            throw std::runtime_error("the grabber does not start");
        rig.Go(0, 1);
        EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfActivity),
                    ElementsAre(kEventStartOfSequence, kEventStartOfFrame, kEventEndOfFrame, kEventLastFrame,
                                kEventSurfaceFilled, kEventEndOfSequence, kEventEndOfActivity))
            << "allocation " << allocation;
        EXPECT_TRUE(Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, ZantheRig::kWidth, rig.memory[0]))
            << "allocation " << allocation;
    } catch (const std::runtime_error& error) {
        EXPECT_LE(allocationsUntilFailure, 0) << "refused without a failed allocation: " << error.what();
    }
    return allocationsUntilFailure.exchange(0) <= 0;
}

TEST(ZantheAcquisition, AnyAllocationOfTheFirstFrameMayFail)
{
    for (const std::string board : {"ebon", "wenn"}) {
        int allocation = 1;
        while (TakeAFrameShortOfMemory(board, allocation) && !HasFailure())
            ++allocation;
        EXPECT_GT(allocation, 5) << board << ": the fault never struck";
    }
}

TEST(ZantheAcquisition, ReportsAFrameThatOutlastsTheTimeout)
{
    ZantheRig rig;
    rig.AddSurfaces(1);
    rig.SetPicture(0);
    ASSERT_EQ(rig.Connect(0, 0), 0);
    AcquisitionControlRequest start = rig.StartRequest();
    start.timeoutMs = 5;
    ASSERT_EQ(rig.Control(start), 0);
    rig.Go(0, 1);
    std::vector<KernelEvent> events;
    for (KernelEvent event; (event = rig.client.NextEvent(rig.list)).signal != kEventEndOfActivity;)
        events.push_back(event);
    // In a frame: the trigger state is 2. The grabber goes on, and the frame still arrives.
    EXPECT_THAT(events, testing::Contains(KernelEvent{kEventFailure, 2, 0}));
    EXPECT_THAT(events, testing::Contains(KernelEvent{kEventSurfaceFilled, 0, 0}));
}

TEST(ZantheAcquisition, PostsToGrabbersWithoutAListThroughEveryList)
{
    ZantheRig rig;
    const uint32_t other = rig.client.CreateEventList();
    rig.client.Require(IOCTL_TQ_POST_EVENT, PostEventRequest{0, {11, 0, 0}, 0b110});
    for (const uint32_t list : {rig.list, other})
        EXPECT_THAT(rig.client.PendingEvents(list),
                    ElementsAre(KernelEvent{kEventConnector, 2, 1}, KernelEvent{kEventConnector, 2, 2}));

    AcquisitionControlRequest events{};
    events.operation = AcquisitionOperation::SetEventList;
    events.grabber = 1;
    events.eventList = other;
    ASSERT_EQ(rig.Control(events), 0);
    rig.client.Require(IOCTL_TQ_POST_EVENT, PostEventRequest{0, {11, 5, 6}, 0b10});
    EXPECT_THAT(rig.client.PendingEvents(other), ElementsAre(KernelEvent{kEventConnector, 5, 6}));
    EXPECT_THAT(rig.client.PendingEvents(rig.list), testing::IsEmpty());
}

TEST(ZantheAcquisition, RefusesStartsThatNameWhatIsNotThere)
{
    ZantheRig rig;
    rig.AddSurfaces(1);
    AcquisitionControlRequest start = rig.StartRequest();
    start.fallbackTransfer = 99;
    EXPECT_EQ(rig.Control(start), -1);
    start = rig.StartRequest();
    start.digitiserUnit = 4;
    EXPECT_EQ(rig.Control(start), -1);
    const Words surfaces = std::exchange(rig.transfers, {*rig.fallback});
    EXPECT_EQ(rig.Control(rig.StartRequest()), -1) << "a transfer without a surface";
    rig.transfers = surfaces;
    EXPECT_EQ(rig.Connect(0, 4), -1);

    ASSERT_EQ(rig.Control(rig.StartRequest()), 0);
    EXPECT_EQ(rig.Control(rig.StartRequest()), -1) << "already running";
    EXPECT_EQ(rig.ClusterCall(ClusterOperation::SetNextPosition, 5), -1);
    // While no frame has begun, the grabber starts again on the position: here the fallback.
    EXPECT_EQ(rig.ClusterCall(ClusterOperation::SetNextPosition, -1), 0);
    EXPECT_EQ(rig.Control(Stop()), 0);
    EXPECT_EQ(rig.ClusterCall(ClusterOperation::SetNextPosition, -1), -1);
    EXPECT_EQ(rig.ClusterCall(ClusterOperation::SetNextPosition, 0), 0);
}

TEST(ZantheAcquisition, ListsATransferWhoseChainFailsUntilItIsDeleted)
{
    constexpr uint32_t kUnwritten = 0xFFFFFFFF;
    ZantheRig rig;
    const CreateTransferRequest good =
        ZantheRig::GreyTransfer(0, rig.client.LockBuffer(rig.memory.emplace_back(256)));
    const auto create = [&](const CreateTransferRequest& request, size_t sizeBytes = sizeof good) {
        Bytes bytes(sizeBytes);
        std::memcpy(bytes.data(), &request, std::min(sizeBytes, sizeof request));
        uint32_t index = kUnwritten;
        const int32_t result = rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, bytes, index);
        return std::pair(result, index);
    };

    CreateTransferRequest request = good;
    request.surfaceSlot = 4096;
    EXPECT_EQ(create(request), std::pair(-1, kUnwritten)) << "no such surface";
    request = good;
    request.planeCount = 5;
    EXPECT_EQ(create(request, 192), std::pair(-1, kUnwritten)) << "more planes than a transfer holds";

    // Listed, but a plane count that the board does not take leaves the caller without the index.
    request.planeCount = 4;
    EXPECT_EQ(create(request), std::pair(-1, kUnwritten));
    request.planeCount = 0;
    EXPECT_EQ(create(request), std::pair(-1, kUnwritten));
    request = good;
    request.buffers[0] = 77;
    EXPECT_EQ(create(request), std::pair(-1, 2u)) << "no such buffer";
    request = good;
    request.height = 5;
    EXPECT_EQ(create(request), std::pair(-1, 3u)) << "more lines than the buffer holds";
    EXPECT_EQ(create(good), std::pair(0, 4u));

    rig.transfers = {3};
    EXPECT_EQ(rig.Control(rig.StartRequest()), -1) << "a chain that failed is never started";
    rig.transfers = {4};
    AcquisitionControlRequest start = rig.StartRequest();
    start.fallbackTransfer = 2;
    EXPECT_EQ(rig.Control(start), -1) << "nor its fallback";

    for (const uint32_t index : {0u, 1u, 2u, 3u, 4u, *rig.fallback})
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, index), 0) << index;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{2}), -1);
    EXPECT_EQ(create(good), std::pair(0, 0u)) << "the indexes are free again";
}

} // namespace
