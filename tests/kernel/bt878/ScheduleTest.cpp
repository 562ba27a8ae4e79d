// When frames are taken, and into which surfaces.
#include "FilterRig.h"

namespace Testing {
namespace {

using enum Protocol::KernelSignal;

using Protocol::BufferState;
using Protocol::ClusterFetchReply;
using Protocol::ClusterOperation;
using Protocol::ClusterRequest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kStartPin = 1 << 12;
constexpr uint32_t kEndPin = 1 << 13;

class Bt878Schedule : public testing::Test {
protected:
    static ClusterRequest Cluster(ClusterOperation operation, uint64_t stamp, int32_t position,
                                  uint32_t reader)
    {
        return {stamp, operation, 0, 0, position, reader, 0};
    }

    ClusterFetchReply Fetch(ClusterOperation operation, uint32_t reader, uint64_t after = 0)
    {
        return process.Query<ClusterFetchReply>(IOCTL_TQ_CLUSTER_REQUEST,
                                                Cluster(operation, after, 0, reader));
    }

    void Release(uint64_t stamp, int32_t position, uint32_t reader)
    {
        process.Require(IOCTL_TQ_CLUSTER_REQUEST,
                        Cluster(ClusterOperation::Release, stamp, position, reader));
    }

    void FillThree(uint32_t flags)
    {
        ASSERT_EQ(channel.Start(3, flags), 0);
        channel.SignalsUntil(kEventEndOfActivity);
    }

    uint64_t FillTimeUs(uint32_t position)
    {
        return process.Query<uint64_t>(IOCTL_TQ_BUFFER_STATE,
                                       Protocol::BufferStateRequest{Protocol::BufferOperation::GetFillTime,
                                                                    channel.SurfaceKeyAt(position), 0, 0});
    }

    void SetPins(uint32_t pins)
    {
        Locked(board)->Chip().outsidePins = pins;
        machine.GetClock().Advance(20ms);
    }

    SimulatedMachine machine{{"quelt2"}};
    Sim::PellianBoard& board = machine.ModelAt<Sim::PellianBoard>(0);
    Process process{machine};
    Channel channel{process, {0, 0, 0, 0}, {.mode = GrabMode::Field}, 3};
};

TEST_F(Bt878Schedule, TheTimerGivesTwentyFiveFramesASecond)
{
    ASSERT_EQ(channel.SetTriggers(TriggerMode::Immediate, TriggerMode::Timer, 40000), 0);
    ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest), 0);
    for (int settling = 0; settling < 5; ++settling) {
        channel.NextFilled();
    }
    const Sim::Time start = machine.GetClock().Now();
    uint32_t position = kNoPosition;
    for (int frame = 0; frame < 50; ++frame) {
        const uint64_t before = position != kNoPosition ? FillTimeUs(position) : 0;
        position = channel.NextFilled();
        ASSERT_NE(position, kNoPosition);
        if (before != 0) {
            ASSERT_EQ(FillTimeUs(position) - before, 40000u) << "frame " << frame;
        }
    }
    EXPECT_EQ(machine.GetClock().Now() - start, 2s);

    // A period of 0 is as fast as the fields come.
    ASSERT_EQ(channel.SetTriggers(TriggerMode::Immediate, TriggerMode::Timer, 0), 0);
    channel.NextFilled();
    const Sim::Time faster = machine.GetClock().Now();
    channel.NextFilled();
    EXPECT_EQ(machine.GetClock().Now() - faster, 20ms);
}

TEST_F(Bt878Schedule, AFrameWithoutASurfaceTakesOnePeriodAndCounts)
{
    ASSERT_EQ(channel.SetTriggers(TriggerMode::Immediate, TriggerMode::Immediate, 30000), 0);
    ASSERT_EQ(channel.Start(6), 0);
    for (const uint32_t position : {0, 1, 2}) {
        ASSERT_EQ(channel.NextFilled(), position);
    }
    const Sim::Time full = machine.GetClock().Now();
    EXPECT_EQ(channel.NextFilled(), kNoPosition);
    EXPECT_EQ(machine.GetClock().Now() - full, 30ms);

    const Protocol::BufferStateRequest free{Protocol::BufferOperation::SetState, channel.SurfaceKeyAt(1), 0,
                                            0};
    process.Require(IOCTL_TQ_BUFFER_STATE, free);
    EXPECT_EQ(channel.NextFilled(), kNoPosition) << "this frame was lost already";
    EXPECT_EQ(process.Request(IOCTL_TQ_BUFFER_STATE, free), kRefused) << "the surface is being filled";
    channel.ExpectPicture(channel.NextFilled(), 0);
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventEndOfSequence, kEventEndOfActivity));
}

TEST_F(Bt878Schedule, OverwritingTakesTheOldestSurfaceThatNobodyHolds)
{
    FillThree(0);
    ASSERT_EQ(Fetch(ClusterOperation::FetchOldest, 1).position, 0);
    ASSERT_EQ(channel.Start(1, kOverwriteOldest | kOverwriteOnlyWithTwoFilled), 0);
    EXPECT_EQ(channel.NextFilled(), 1u);
    channel.SignalsUntil(kEventEndOfActivity);

    ASSERT_EQ(Fetch(ClusterOperation::FetchNewest, 1).position, 1);
    ASSERT_EQ(channel.Start(1, kOverwriteOldest | kOverwriteOnlyWithTwoFilled), 0);
    EXPECT_EQ(channel.NextFilled(), kNoPosition);
    channel.SignalsUntil(kEventEndOfActivity);
    ASSERT_EQ(channel.Start(1, kOverwriteOldest), 0);
    EXPECT_EQ(channel.NextFilled(), 2u);
}

TEST_F(Bt878Schedule, ASurfaceComesFreeWhenTheConsumersThatCountHaveReleasedIt)
{
    FillThree(kFreeOnConsumer1Release | kFreeOnConsumer2Release);
    const ClusterFetchReply oldest = Fetch(ClusterOperation::FetchOldest, 1);
    EXPECT_EQ(oldest.position, 0);
    EXPECT_FALSE(oldest.isLast);
    EXPECT_EQ(channel.State(0), BufferState::Processing);

    Release(oldest.tickStamp + 1, 0, 1);
    Release(oldest.tickStamp, 3, 1);
    EXPECT_EQ(channel.State(0), BufferState::Processing) << "another fill, and no such position";
    Release(oldest.tickStamp, 0, 1);
    EXPECT_EQ(channel.State(0), BufferState::Filled);
    Release(oldest.tickStamp, 0, 2);
    EXPECT_EQ(channel.State(0), BufferState::Free);

    const ClusterFetchReply newest = Fetch(ClusterOperation::FetchNewest, 2);
    EXPECT_EQ(newest.position, 2);
    const ClusterFetchReply none = Fetch(ClusterOperation::FetchOldest, 1, newest.tickStamp);
    EXPECT_EQ(none.position, -1);
    EXPECT_EQ(none.tickStamp, 0u);
}

TEST_F(Bt878Schedule, FetchingFreesWhatBothConsumersHavePassed)
{
    FillThree(0);
    ClusterRequest flags = Cluster(ClusterOperation::SetFlags, 0, 0, 0);
    flags.flags = kFreeOlderThanConsumer1 | kFreeOlderThanConsumer2;
    process.Require(IOCTL_TQ_CLUSTER_REQUEST, flags);

    Fetch(ClusterOperation::FetchNewest, 1);
    const ClusterFetchReply oldest = Fetch(ClusterOperation::FetchOldest, 2);
    EXPECT_EQ(channel.State(0), BufferState::Filled);
    Fetch(ClusterOperation::FetchOldest, 2, oldest.tickStamp);
    EXPECT_EQ(channel.State(0), BufferState::Free);
    EXPECT_EQ(channel.State(1), BufferState::Filled);

    for (const auto& [position, result] : {std::pair{0, 0}, {1, kRefused}, {3, kRefused}, {-1, kRefused}}) {
        const ClusterRequest next = Cluster(ClusterOperation::SetNextPosition, 0, position, 0);
        EXPECT_EQ(process.Request(IOCTL_TQ_CLUSTER_REQUEST, next), result) << position;
    }
}

TEST_F(Bt878Schedule, StopLetsTheRequestedFramesEnd)
{
    ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest), 0);
    EXPECT_EQ(channel.Start(1), kRefused) << "armed already";
    channel.NextFilled();
    ASSERT_EQ(channel.Stop(), 0);
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventEndOfFrame, kEventSurfaceFilled, kEventEndOfFrame, kEventSurfaceFilled,
                            kEventEndOfSequence, kEventEndOfActivity));
    EXPECT_EQ(channel.Stop(), 0);
    EXPECT_THAT(channel.PendingSignals(), ElementsAre());

    // Between two frames of the timer nothing is under way, so the sequence ends at once.
    ASSERT_EQ(channel.SetTriggers(TriggerMode::Immediate, TriggerMode::Timer, 1000000), 0);
    ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest), 0);
    ASSERT_EQ(channel.Stop(), 0);
    EXPECT_THAT(channel.PendingSignals(),
                ElementsAre(kEventStartOfSequence, kEventEndOfSequence, kEventEndOfActivity));
}

TEST_F(Bt878Schedule, ASecondStopEndsAtOnceTheJobWhoseEndWasLost)
{
    ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest), 0);
    channel.NextFilled();
    board.Faults().interruptsLost = true;
    machine.GetClock().Advance(200ms);
    ASSERT_EQ(channel.Stop(), 0);
    machine.GetClock().Advance(200ms);
    EXPECT_THAT(channel.PendingSignals(), Not(Contains(kEventEndOfActivity)));

    ASSERT_EQ(channel.Stop(), 0);
    EXPECT_EQ(channel.SignalsUntil(kEventEndOfActivity).back(), kEventEndOfActivity);
    EXPECT_FALSE(Locked(board)->Chip().IsDmaEnabled());
    // The job that waited behind the lost one was taken back, which is no error of the grabber.
    EXPECT_THAT(machine.KernelLog(), Not(HasSubstr("FATAL ERROR")));

    board.Faults().interruptsLost = false;
    ASSERT_EQ(channel.Start(1), 0);
    channel.NextFilled();
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventEndOfSequence, kEventEndOfActivity));
}

TEST_F(Bt878Schedule, LoweringTheFrameCountWithdrawsTheJobThatWaits)
{
    ASSERT_EQ(channel.Start(kEndless), 0);
    channel.NextFilled();
    ScheduleRequest lower = channel.Record(ScheduleOperation::SetFrameCount);
    lower.frameCount = 1;
    ASSERT_EQ(channel.Send(lower), 0);
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventEndOfFrame, kEventSurfaceFilled, kEventEndOfSequence, kEventEndOfActivity));
    EXPECT_EQ(channel.State(2), BufferState::Free);

    ASSERT_EQ(channel.Start(1), 0);
    EXPECT_EQ(channel.NextFilled(), 2u);
}

TEST_F(Bt878Schedule, LinesStartAndEndSequences)
{
    ASSERT_EQ(
        channel.SetTriggers(TriggerMode::Line, TriggerMode::Immediate, 0,
                            {kGpioData, kStartPin, EdgeMode::Rising}, {kGpioData, kEndPin, EdgeMode::High}),
        0);
    ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest, 3), 0);

    for (int sequence = 0; sequence < 2; ++sequence) {
        SetPins(0);
        EXPECT_THAT(channel.PendingSignals(), ElementsAre());
        SetPins(kStartPin);
        EXPECT_EQ(channel.NextEvent().signal, kEventStartOfSequence);
        channel.NextFilled();
        SetPins(kStartPin | kEndPin);
        EXPECT_EQ(channel.SignalsUntil(kEventEndOfSequence).back(), kEventEndOfSequence);
        SetPins(kStartPin);
    }
    ASSERT_EQ(channel.Stop(), 0);
    EXPECT_THAT(channel.PendingSignals(), ElementsAre(kEventEndOfActivity));
}

TEST_F(Bt878Schedule, ALineAsksForEachFrameAndTheUpdateRequestLooksAtOnce)
{
    SetPins(kStartPin);
    ASSERT_EQ(channel.SetTriggers(TriggerMode::Immediate, TriggerMode::Combined, 0,
                                  {kGpioData, kStartPin, EdgeMode::Falling}),
              0);
    ASSERT_EQ(channel.Start(1), 0);
    machine.GetClock().Advance(200ms);
    EXPECT_THAT(channel.PendingSignals(), ElementsAre(kEventStartOfSequence));

    Locked(board)->Chip().outsidePins = 0;
    process.Require(IOCTL_TQ_FILTER_UPDATE_CHANNEL, channel.header);
    machine.GetClock().Settle();
    EXPECT_THAT(channel.PendingSignals(), ElementsAre(kEventEndOfFrame));
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventSurfaceFilled, kEventEndOfSequence, kEventEndOfActivity));
}

TEST_F(Bt878Schedule, ALineOnAnAbsentChipOrRegisterNeverFires)
{
    for (const uint32_t address : {0x10000200, 0x7FFFFF}) {
        channel.SetTriggers(TriggerMode::Line, TriggerMode::Immediate, 0, {address, 1, EdgeMode::Low});
        ASSERT_EQ(channel.Start(1), 0);
        machine.GetClock().Advance(100ms);
        ASSERT_EQ(channel.Send(channel.Record(ScheduleOperation::Stop)), 0);
        EXPECT_THAT(channel.PendingSignals(), ElementsAre(kEventEndOfActivity));
    }

    // The same line on a chip that is there fires at once.
    SetPins(0);
    channel.SetTriggers(TriggerMode::Line, TriggerMode::Immediate, 0, {kGpioData, kStartPin, EdgeMode::Low});
    ASSERT_EQ(channel.Start(1), 0);
    EXPECT_THAT(channel.SignalsUntil(kEventEndOfActivity),
                ElementsAre(kEventStartOfSequence, kEventEndOfFrame, kEventSurfaceFilled, kEventEndOfSequence,
                            kEventEndOfActivity));
}

TEST_F(Bt878Schedule, PositionsNameTheirSurfacesBySlot)
{
    // The slots of this channel's surfaces are 100 and up, its transfers are numbered from 0.
    Channel second(process, {1, 0, 0, 1}, {.mode = GrabMode::Field}, 3);
    constexpr uint32_t kNoSuchSlot = 999;
    second.slots = {second.slots[2], kNoSuchSlot, second.slots[0]};
    ASSERT_EQ(second.Start(2), 0);
    EXPECT_EQ(second.NextFilled(), 0u);
    EXPECT_EQ(second.NextFilled(), 2u) << "a slot without a transfer is passed over";
    EXPECT_EQ(second.State(1), BufferState::Free);
    second.ExpectPicture(2, 1);
    second.ExpectPicture(0, 1);
}

TEST_F(Bt878Schedule, ChecksTheListOfPositions)
{
    ScheduleRequest request = channel.Record(ScheduleOperation::Setup);
    request.frameCount = 1;
    for (const auto& [count, result] : {std::pair{0u, kRefused}, {4u, kInvalid}, {0x40000001u, kInvalid}}) {
        request.positionCount = count;
        EXPECT_EQ(channel.Send(request), result) << count;
    }

    request.positionCount = 3;
    for (const auto& [first, filled] : {std::pair{2u, 2u}, {3u, 0u}}) {
        request.firstPosition = first;
        ASSERT_EQ(channel.Send(request), 0);
        EXPECT_EQ(channel.NextFilled(), filled);
        channel.SignalsUntil(kEventEndOfActivity);
    }
}

} // namespace
} // namespace Testing
