#include "Bench.h"

#include <future>

namespace {

using Protocol::kNoEvent;

class EventLists : public testing::Test {
protected:
    void Post(uint32_t signal, uint32_t value = 0)
    {
        client_.Require(IOCTL_TQ_POST_EVENT, Protocol::PostEventRequest{1, {signal, value, 0}, 0});
    }

    /// Returns when the other thread is blocked inside the core.
    std::future<KernelEvent> StartWaiter()
    {
        std::promise<void> isInside;
        auto entered = isInside.get_future();
        auto waiter = std::async(std::launch::async, [this, isInside = std::move(isInside)]() mutable {
            const Sim::Clock::Activity activity(bench_.machine.GetClock(), Sim::Clock::Role::Listener);
            isInside.set_value();
            return client_.Query<KernelEvent>(IOCTL_TQ_WAIT_EVENT, list_);
        });
        entered.wait();
        bench_.machine.GetClock().Settle();
        return waiter;
    }

    Bench bench_{kPlx9656, Sim::Clock::Mode::Stepped};
    DeviceClient& client_ = bench_.client;
    uint32_t list_ = client_.CreateEventList();
};

TEST_F(EventLists, QueueEachSignalUpToItsLimit)
{
    const struct {
        uint32_t signal;
        uint32_t posted;
        uint32_t queued;
    } cases[] = {{5, 3, 2}, {5, 1, 1}, {1, 41, 40}, {17, 41, 40}, {19, 3, 2}, {20, 1, 0}, {~0u, 1, 0}};
    for (const auto& [signal, posted, queued] : cases) {
        std::vector<KernelEvent> oldest;
        for (uint32_t i = 0; i < posted; ++i) {
            Post(signal, i);
            if (i < queued)
                oldest.push_back({signal, i, 0});
        }
        EXPECT_EQ(client_.PendingEvents(list_), oldest) << signal;
    }
}

TEST_F(EventLists, AreLimitedToSixtyFiveAndFillGaps)
{
    for (uint32_t index = 1; index < 65; ++index)
        ASSERT_EQ(client_.CreateEventList(), index);
    EXPECT_EQ(client_.Request(IOCTL_TQ_CREATE_EVENT_LIST, 0u, Bytes(4)), -1);

    client_.Require(IOCTL_TQ_DELETE_EVENT_LIST, 3u);
    EXPECT_EQ(client_.Request(IOCTL_TQ_DELETE_EVENT_LIST, 3u), -1);
    EXPECT_EQ(client_.Request(IOCTL_TQ_WAIT_EVENT, 3u, Bytes(12)), -1);
    EXPECT_EQ(client_.Request(IOCTL_TQ_WAKE_EVENT_LIST, 3u), 0);
    EXPECT_EQ(client_.CreateEventList(), 3u);

    for (const uint32_t index : {10, 63, 64})
        client_.Require(IOCTL_TQ_DELETE_EVENT_LIST, index);
    EXPECT_EQ(client_.CreateEventList(), 63u);
}

TEST_F(EventLists, ReleaseABlockedWaiter)
{
    auto waiter = StartWaiter();
    Post(6, 9);
    EXPECT_EQ(waiter.get(), (KernelEvent{6, 9, 0}));
    client_.PendingEvents(list_);

    waiter = StartWaiter();
    client_.Require(IOCTL_TQ_WAKE_EVENT_LIST, list_);
    EXPECT_EQ(waiter.get(), kNoEvent);

    waiter = StartWaiter();
    bench_.machine.GetClock().InterruptWaits();
    EXPECT_EQ(waiter.get(), kNoEvent);

    waiter = StartWaiter();
    auto second = StartWaiter();
    client_.Require(IOCTL_TQ_DELETE_EVENT_LIST, list_);
    EXPECT_EQ(waiter.get(), kNoEvent);
    EXPECT_EQ(second.get(), kNoEvent);
}

TEST_F(EventLists, HearOfGrabbersThatHaveNoList)
{
    const uint32_t other = client_.CreateEventList();
    client_.Require(IOCTL_TQ_POST_EVENT, Protocol::PostEventRequest{0, {11, 7, 8}, 3});
    EXPECT_THAT(client_.PendingEvents(list_), ElementsAre(KernelEvent{11, 7, 8}, KernelEvent{11, 2, 1}));
    EXPECT_THAT(client_.PendingEvents(other), ElementsAre(KernelEvent{11, 2, 1}));
    EXPECT_EQ(client_.Request(IOCTL_TQ_POST_EVENT, Protocol::PostEventRequest{2, {}, 0}), -1);
    EXPECT_EQ(client_.Request(IOCTL_TQ_POST_EVENT, Bytes(19)), -1);
}

TEST_F(EventLists, GoWithTheFileThatMadeThem)
{
    DeviceClient other(bench_.machine, "/dev/testcore0");
    const uint32_t othersList = other.CreateEventList();
    other.Close();
    EXPECT_EQ(client_.Request(IOCTL_TQ_DELETE_EVENT_LIST, othersList), -1);
    EXPECT_EQ(client_.Request(IOCTL_TQ_DELETE_EVENT_LIST, list_), 0);
}

TEST_F(EventLists, HearOfATimerExactlyWhenItIsDue)
{
    client_.Require(kArmTimer, 10u);
    client_.Require(kArmTimer, 50u);
    bench_.machine.GetClock().Advance(50ms - 1ns);
    EXPECT_THAT(client_.PendingEvents(list_), IsEmpty());
    bench_.machine.GetClock().Advance(1ns);
    EXPECT_THAT(client_.PendingEvents(list_), ElementsAre(KernelEvent{kSignalTimer, 0, 0}));
}

} // namespace
