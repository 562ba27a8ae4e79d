#include "fixture/DemoMachine.h"
#include "support/Wait.h"

#include <poll.h>
#include <sys/eventfd.h>

namespace Testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class Channel : public DemoMachine {
protected:
    void SetUp() override
    {
        Open();
        channel_ = NewChannel();
        Enable(channel_, {1, 7, 8, 10, 11, 12});
    }

    // The callback uses this object, so it must end first.
    void TearDown() override { TqDelete(channel_); }

    TqStatus SetState(const char* state) const { return TqSetParamStr(channel_, TQ_ChannelState, state); }
    std::string State() const { return Text(channel_, "ChannelState"); }

    void Listen(std::function<void(const TqCallbackInfo&)> reaction = nullptr)
    {
        reaction_ = std::move(reaction);
        const auto callback = [](TqCallbackInfo* info) {
            auto& test = *static_cast<Channel*>(info->Context);
            const std::lock_guard lock(test.callbackLock_);
            if (test.reaction_)
                test.reaction_(*info);
            test.signals_.push_back(info->Signal);
        };
        ASSERT_EQ(TqRegisterCallback(channel_, callback, this), TQ_OK);
    }

    std::vector<int> SignalsOnceThereAre(size_t count)
    {
        std::vector<int> signals;
        EXPECT_TRUE(WaitUntil([&] {
            const std::lock_guard lock(callbackLock_);
            return (signals = signals_).size() >= count;
        }));
        return signals;
    }

    /// The signals that waits can get, up to the end of the activity.
    std::vector<int> AwaitEnd() const
    {
        std::vector<int> signals;
        do
            signals.push_back(Await(channel_, TQ_SIG_ANY).Signal);
        while (signals.back() != TQ_SIG_END_CHANNEL_ACTIVITY && signals.back() != 0);
        return signals;
    }

    TqHandle channel_ = 0;
    std::mutex callbackLock_;
    std::vector<int> signals_;
    std::function<void(const TqCallbackInfo&)> reaction_;
};

TEST_F(Channel, SendsTheTransfersAndTheStartThatTheCoresRead)
{
    Set(channel_, "ImageFlipY", "ON");
    Set(channel_, "ColorFormat", "RGB24PL");
    Set(channel_, "SeqLength_Fr", "3");
    EXPECT_EQ(State(), "ORPHAN");
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);

    Words transfer(46);
    for (const auto& [word, value] : {std::pair{7, 64},
                                      {12, 48},
                                      {14, 64},
                                      {17, 3},
                                      {19, 0x4000},
                                      {20, 1},
                                      {21, 1},
                                      {23, 3},
                                      {43, 3},
                                      {44, 4},
                                      {45, 5}})
        transfer[word] = value;
    const auto transfers = host_.Requests(IOCTL_TQ_CREATE_TRANSFER);
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_EQ(transfers[1].InputWords(), transfer);
    EXPECT_EQ(transfers[2].input.size(), 176u);
    const auto controls = host_.Requests(IOCTL_TQ_ACQUISITION_CONTROL);
    EXPECT_EQ(controls.at(0).InputWords(), (Words{6, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(controls.at(1).InputWords(),
              (Words{0, 0, 2, 0, 2, channel_ & 0xFFFF, 0x32, 30000, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(TakeCodes().back(), (Words{0x20000000, 3}));

    Set(channel_, "SoftwareTrigger", "1");
    EXPECT_EQ(SetState("IDLE"), TQ_OK);
    EXPECT_EQ(SetState("READY"), TQ_OK);
    EXPECT_TRUE(host_.Requests(IOCTL_TQ_CREATE_TRANSFER).empty());
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0x21000000, 0}, Words{0x22000000, 0}));
    EXPECT_EQ(SetState("FREE"), TQ_OK);
    EXPECT_EQ(State(), "FREE");
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0xE0D, TQ_Connector_X}));
}

TEST_F(Channel, DeliversASequenceToTheCallbackTwice)
{
    Set(channel_, "SurfaceCount", "4");
    Set(channel_, "SeqLength_Fr", "3");
    Listen([](const TqCallbackInfo& info) {
        if (info.Signal != TQ_SIG_SURFACE_PROCESSING)
            return;
        EXPECT_EQ(Text(info.SignalInfo, "SurfaceState"), "PROCESSING");
        EXPECT_EQ(Int(info.SignalInfo, "SurfaceSizeY"), 48);
    });
    for (size_t run = 1; run <= 2; ++run) {
        ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
        for (int frame = 0; frame < 3; ++frame)
            DeliverFrame();
        EndActivity();
        const std::vector<int> signals = SignalsOnceThereAre(6 * run);
        EXPECT_THAT(std::span(signals).last(6), ElementsAre(11, 1, 1, 1, 10, 12));
        EXPECT_EQ(State(), "IDLE");
        EXPECT_EQ(Int(channel_, "Elapsed_Fr"), 3);
    }
}

TEST_F(Channel, AWaiterHasItsSurfaceUntilTheNextWaitOrForAsLongAsItReservesIt)
{
    TqCallbackInfo info{};
    EXPECT_EQ(TqGetSignalInfo(channel_, 1, &info), TQ_INSTANCE_NOT_FOUND);
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
    DeliverFrame();
    const TqHandle first = Await(channel_, 1).SignalInfo;
    EXPECT_EQ(Text(first, "SurfaceState"), "PROCESSING");
    EXPECT_EQ(Int(first, "TimeStamp_us:0"), static_cast<int32_t>(0x80000001));
    EXPECT_EQ(Int(first, "TimeStamp_us:1"), 0x50000);
    Set(first, "SurfaceState", "RESERVED");

    DeliverFrame();
    const TqHandle second = Await(channel_, 1).SignalInfo;
    EXPECT_EQ(TqGetSignalInfo(channel_, 1, &info), TQ_OK);
    EXPECT_EQ(info.SignalInfo, second);
    DeliverFrame();
    EXPECT_EQ(TqWaitSignal(channel_, 7, 0, &info), TQ_TIMEOUT);
    Await(channel_, TQ_SIG_CLUSTER_UNAVAILABLE);
    EXPECT_EQ(Text(second, "SurfaceState"), "FREE");

    // The reserved picture outlives even a change of format.
    void* pixels = nullptr;
    EXPECT_EQ(TqGetParamPtr(first, TQ_SurfaceAddr, &pixels), TQ_OK);
    EXPECT_EQ(SetState("IDLE"), TQ_OK);
    Set(channel_, "ColorFormat", "RGB24");
    EXPECT_EQ(SetState("READY"), TQ_OK);
    EXPECT_EQ(Text(first, "SurfaceState"), "RESERVED");
    EXPECT_EQ(static_cast<char*>(pixels)[64 * 48 - 1], 0);
}

TEST_F(Channel, SignalsAnEventDescriptorOfTheApplication)
{
    const int event = eventfd(0, 0);
    EXPECT_EQ(TqSetParamInt(channel_, TQ_SignalEvent + 1, event), TQ_OK);
    Set(channel_, "SignalHandling:1", "OS_EVENT_SIGNALING");
    Listen();
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
    DeliverFrame();

    pollfd readable{event, POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, static_cast<int>(kPatience.count())), 1);
    TqCallbackInfo info{};
    EXPECT_EQ(TqWaitSignal(channel_, 1, 0, &info), TQ_OK);
    EXPECT_EQ(info.SignalInfo, static_cast<TqHandle>(Int(channel_, "Cluster:0")));
    EXPECT_EQ(SetState("IDLE"), TQ_OK);
    EXPECT_THAT(SignalsOnceThereAre(3), ElementsAre(11, 10, 12));
    close(event);

    Set(channel_, "ImageSizeX", "16");
    EXPECT_EQ(SetState("READY"), TQ_CLUSTER_BUSY);
}

TEST_F(Channel, FillsTheApplicationsSurfacesIfTheyAreLargeEnough)
{
    std::vector<char> memory(100 * 48);
    TqHandle surface = 0;
    ASSERT_EQ(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), TQ_OK);
    EXPECT_EQ(TqSetParamPtr(surface, TQ_SurfaceAddr, memory.data()), TQ_OK);
    Set(surface, "SurfacePitch", "100");
    Set(surface, "SurfaceSize", "4799");
    EXPECT_EQ(TqSetParamInst(channel_, TQ_Cluster, surface), TQ_OK);
    EXPECT_EQ(TqSetParamInst(channel_, TQ_Cluster + 1, surface), TQ_IN_USE);
    EXPECT_EQ(SetState("ACTIVE"), TQ_PARAMETER_INCONSISTENCY);
    EXPECT_EQ(State(), "IDLE");

    Set(surface, "SurfaceSize", "4800");
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
    EXPECT_EQ(host_.Requests(IOCTL_TQ_LOCK_USER_BUFFER).at(0).InputWords().at(0),
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory.data())));
    DeliverFrame();
    EXPECT_EQ(Await(channel_, 1).SignalInfo, surface);
    EXPECT_EQ(TqDelete(surface), TQ_IN_USE);
    EXPECT_EQ(TqSetParamInst(channel_, TQ_Cluster, 0), TQ_IN_USE);
    EXPECT_EQ(TqDelete(channel_), TQ_OK);

    int32_t address = 0;
    EXPECT_EQ(TqSetParamInt64(surface, TQ_SurfaceAddr, int64_t{1} << 32), TQ_OK);
    EXPECT_EQ(TqGetParamInt(surface, TQ_SurfaceAddr, &address), TQ_RANGE_ERROR);
    EXPECT_EQ(TqDelete(surface), TQ_OK);
}

TEST_F(Channel, StoppingDoesNotWaitForACallbackThatIsBlocked)
{
    Listen();
    {
        const std::lock_guard lock(callbackLock_);
        ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
        for (int frame = 0; frame < 100; ++frame)
            DeliverFrame();
        EXPECT_EQ(SetState("IDLE"), TQ_OK);
        EXPECT_EQ(Int(channel_, "ElapsedGrab"), 100);
    }
    EXPECT_THAT(SignalsOnceThereAre(5), ElementsAre(11, 1, 1, 10, 12));
}

TEST_F(Channel, ACallbackMayStopRestartAndDeleteItsChannel)
{
    Listen([this, ends = 0](const TqCallbackInfo& info) mutable {
        TqStatus status = TQ_OK;
        if (info.Signal == TQ_SIG_START_ACQUISITION_SEQUENCE)
            status = SetState("IDLE");
        else if (info.Signal == TQ_SIG_END_CHANNEL_ACTIVITY)
            status = ++ends == 1 ? SetState("ACTIVE") : TqDelete(channel_);
        EXPECT_EQ(status, TQ_OK);
    });
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
    EXPECT_THAT(SignalsOnceThereAre(6), ElementsAre(11, 10, 12, 11, 10, 12));
}

TEST_F(Channel, DeletionWaitsForTheCallbackAndItsEndHookAndEndsWaits)
{
    std::atomic<int> stage = 0;
    const auto advance = [](void* context) { ++*static_cast<std::atomic<int>*>(context); };
    const auto callback = [](TqCallbackInfo* info) {
        ++*static_cast<std::atomic<int>*>(info->Context);
        // Returns only once the deletion has begun.
        TqCallbackInfo never{};
        EXPECT_EQ(TqWaitSignal(info->Instance, TQ_SIG_RELEASE, TQ_INFINITE, &never), TQ_INVALID_HANDLE);
        EXPECT_EQ(Text(info->Instance, "ChannelState"), "ACTIVE");
    };
    ASSERT_EQ(TqRegisterCallbackEx(channel_, callback, advance, advance, &stage), TQ_OK);
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
    ASSERT_TRUE(WaitUntil([&] { return stage == 2; }));
    EXPECT_EQ(TqDelete(channel_), TQ_OK);
    EXPECT_EQ(stage, 3);
}

TEST_F(Channel, EveryWayOfEndingGivesSignal12AndAChannelThatStartsAgain)
{
    const std::pair<std::function<void()>, std::vector<int>> endings[] = {
        {[&] { Post(Protocol::kEventFailure); }, {11, 10, 7, 12}},
        {[&] { Post(Protocol::kEventPanic); }, {11, 7, 12}},
        {[&] { Set(channel_, "ChannelState", "FREE"); }, {11, 10, 12}},
        {[&] {
             obeysBreak_ = false;
             Await(channel_, TQ_SIG_START_ACQUISITION_SEQUENCE);
             Set(channel_, "AcqTimeout_ms", "1");
             Set(channel_, "ChannelState", "IDLE");
             EXPECT_THAT(TakeCodes(), Contains(Words{0xDEAD}));
         },
         {12}}};
    for (const auto& [end, signals] : endings) {
        ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
        TakeCodes();
        end();
        EXPECT_EQ(AwaitEnd(), signals);
        EXPECT_THAT(State(), ::testing::AnyOf("IDLE", "FREE"));
    }

    host_.Refuse(IOCTL_TQ_ACQUISITION_CONTROL);
    EXPECT_EQ(SetState("ACTIVE"), TQ_IO_ERROR);
    EXPECT_THAT(AwaitEnd(), ElementsAre(12));
    EXPECT_EQ(State(), "IDLE");
}

TEST_F(Channel, AFailedPreparationLeavesItIdleAndLeaksNothing)
{
    host_.Refuse(IOCTL_TQ_CREATE_TRANSFER);
    const size_t objects = host_.LiveObjectCount();
    EXPECT_EQ(SetState("ACTIVE"), TQ_IO_ERROR);
    EXPECT_EQ(host_.LiveObjectCount(), objects);

    Set(channel_, "AcquisitionMode", "SNAPSHOT");
    EXPECT_EQ(Text(channel_, "ParamsConsistency"), "INCONSISTENT");
    EXPECT_EQ(SetState("READY"), TQ_PARAMETER_INCONSISTENCY);
    Set(channel_, "GrabCount", "0");
    EXPECT_EQ(SetState("ACTIVE"), TQ_OK);
    EXPECT_EQ(State(), "IDLE");
}

TEST_F(Channel, AnIdleHolderGivesWayAndAnActiveOneOnlyAtItsEnd)
{
    const TqHandle rival = NewChannel();
    Set(rival, "ChannelState", "IDLE");
    ASSERT_EQ(SetState("ACTIVE"), TQ_OK);
    EXPECT_EQ(Text(rival, "ChannelState"), "ORPHAN");

    Set(rival, "AcqTimeout_ms", "0");
    Set(rival, "ChannelState", "READY");
    EXPECT_EQ(Text(rival, "ChannelState"), "ORPHAN");
    EXPECT_EQ(TqSetParamStr(rival, TQ_ChannelState, "ACTIVE"), TQ_TIMEOUT);

    // The last frame is still delivered after the grabber has been given up.
    DeliverFrame();
    EndActivity();
    Await(channel_, TQ_SIG_END_CHANNEL_ACTIVITY);
    EXPECT_EQ(State(), "ORPHAN");
    EXPECT_THAT(Text(Await(channel_, 1).SignalInfo, "SurfaceState"), "PROCESSING");
    EXPECT_TRUE(host_.Requests(IOCTL_TQ_CLUSTER_REQUEST).empty());
}

TEST_F(Channel, TheConnectorChangesOnlyWhenItCanBeReleased)
{
    ASSERT_EQ(SetState("READY"), TQ_OK);
    EXPECT_EQ(TqSetParamStr(channel_, TQ_Connector, "Y"), TQ_IN_USE);
    EXPECT_EQ(Text(channel_, "Connector"), "X");
    ASSERT_EQ(SetState("IDLE"), TQ_OK);
    TakeCodes();
    Set(channel_, "Connector", "Y");
    EXPECT_EQ(State(), "FREE");
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0xE0D, TQ_Connector_X}));
    EXPECT_EQ(Int(channel_, "ImageBufLoc"), 0x4001);
}

} // namespace
} // namespace Testing
