#include "portability/CriticalSection.h"
#include "portability/Event.h"
#include "portability/RootPath.h"
#include "support/ScopedEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

using namespace Portability;

namespace {

bool OtherThreadCanEnter(CriticalSection& section)
{
    const auto attempt = [&] {
        if (pthread_mutex_trylock(section.native_handle()) != 0)
            return false;
        section.unlock();
        return true;
    };
    return std::async(std::launch::async, attempt).get();
}

TEST(CriticalSection, IsFreeOnlyAfterEveryEntryWasLeft)
{
    CriticalSection section;
    section.lock();
    section.lock();
    section.unlock();
    EXPECT_FALSE(OtherThreadCanEnter(section));
    section.unlock();
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    const int event = Create_Event(1, 0);
    EXPECT_EQ(WaitForSingleEvent(event, 1), kWaitTimedOut);
    EXPECT_TRUE(Set_Event(event));
    EXPECT_EQ(WaitForSingleEvent(event, 0), kWaitSignalled);
    EXPECT_EQ(WaitForSingleEvent(event, kWaitForever), kWaitSignalled);
    EXPECT_TRUE(Reset_Event(event));
    EXPECT_EQ(WaitForSingleEvent(event, 0), kWaitTimedOut);
    EXPECT_TRUE(Delete_Event(event));
}

TEST(Event, AutomaticResetReleasesOneWaiterAndDeletionTheOthers)
{
    const int event = Create_Event(0, 0);
    std::atomic<int> signalled = 0;
    std::atomic<int> failed = 0;
    {
        std::vector<std::jthread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back(
                [&] { ++(WaitForSingleEvent(event, kWaitForever) == kWaitSignalled ? signalled : failed); });
        Set_Event(event);
        EXPECT_TRUE(Testing::WaitUntil([&] { return signalled > 0; }));
        Delete_Event(event);
    }
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(failed, 2);
}

TEST(Event, RefusesHandlesThatNameNoEvent)
{
    const int deleted = Create_Event(1, 1);
    Delete_Event(deleted);
    for (const int event : {0, -1, kMaxEventCount + 1, deleted}) {
        EXPECT_FALSE(Set_Event(event) || Reset_Event(event) || Delete_Event(event)) << event;
        EXPECT_EQ(WaitForSingleEvent(event, kWaitForever), kWaitFailed) << event;
    }
}

TEST(Event, FullTableAnswersZeroUntilAnEventIsDeleted)
{
    std::vector<int> events;
    while (const int event = Create_Event(0, 1))
        events.push_back(event);
    ASSERT_EQ(events.size(), size_t{kMaxEventCount});

    Delete_Event(events[100]);
    EXPECT_EQ(Create_Event(0, 0), events[100]);
    EXPECT_EQ(WaitForSingleEvent(events[100], 0), kWaitTimedOut);
    for (const int event : events)
        Delete_Event(event);
}

TEST(RootPath, PrefixesMachineWidePaths)
{
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::nullopt, "/etc/tessacq.conf"},
        {"", "/etc/tessacq.conf"},
        {"/a root/", "/a root/etc/tessacq.conf"},
    };
    for (const auto& [root, expected] : cases) {
        const Testing::ScopedEnvironment variable("TESSACQ_ROOT", root);
        EXPECT_EQ(ConfigurationFilePath(), expected);
    }
}

} // namespace
