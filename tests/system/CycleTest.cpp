// Repeated starts and stops, and repeated opens, grabs and closes, on a board of each family: the
// process holds no more memory, descriptors, threads or semaphores at the end than after the first
// round. The suite runs a few rounds; `make soak` builds the same cases with the long counts.
#include "support/CycleCounts.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"
#include "support/system/ResourceCount.h"

#include <iostream>

using namespace Testing;

namespace {

// The allocator keeps some freed memory in its caches, and the machine's logs grow a little; a leak of
// a few dozen bytes a round shows over the long counts.
constexpr size_t kHeapSlackBytes = 64 * 1024;

struct Family {
    const char* board;
    const char* connector;
    const char* camFile;
};

constexpr Family kFamilies[] = {
    {"quelt2", "VID4", "PAL.cam"},
    {"wardel", "VID7", "PAL.cam"},
    {"orvane", "A", "FreeRun640.cam"},
    {"ebon", "X", "FreeRun640.cam"},
};

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

void ExpectFlat(const char* what, const ResourceCount& settled, const ResourceCount& last)
{
    std::cout << what << ": after the first round " << settled << "; after the last " << last << '\n';
    EXPECT_EQ(last.descriptors, settled.descriptors);
    EXPECT_EQ(last.threads, settled.threads);
    EXPECT_EQ(last.semaphoreSets, settled.semaphoreSets);
    EXPECT_LE(last.heapBytes, settled.heapBytes + kHeapSlackBytes);
}

/// The count once the threads that the last round set going have ended: the simulated machine's
/// deferred work and the library's helpers end a moment after the call that stops them returns. A thread
/// that never ends still shows, once the patience runs out.
ResourceCount TakeOnceSettled(const std::filesystem::path& root, const ResourceCount& settled)
{
    ResourceCount count = ResourceCount::Take(root);
    (void)WaitUntil([&] {
        count = ResourceCount::Take(root);
        return count.threads <= settled.threads && count.descriptors <= settled.descriptors;
    });
    return count;
}

class Cycles : public testing::TestWithParam<Family> {};
class Reopening : public testing::TestWithParam<Family> {};

TEST_P(Cycles, StartAndStopHoldNothingMore)
{
    OpenSystem system({GetParam().board});
    RecordingChannel channel(0, GetParam().connector, GetParam().camFile);
    channel.Set("SeqLength_Fr", -1);
    const auto cycle = [&] {
        Require(channel.Activate(), "ChannelState = ACTIVE");
        ASSERT_TRUE(channel.WaitFor(kFrame));
        channel.Set("ChannelState", "IDLE");
        ASSERT_TRUE(channel.WaitFor(kEnd));
        ASSERT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);
    };
    // The copies of the frames of a round would count as memory; how many there are depends on the load.
    const auto take = [&] {
        channel.Forget();
        return ResourceCount::Take(system.Root().Path());
    };
    cycle();
    const ResourceCount settled = take();
    for (int round = 1; round < kStartStopCycles && !HasFatalFailure(); ++round)
        cycle();
    ASSERT_FALSE(HasFatalFailure());
    channel.Forget();
    ExpectFlat(GetParam().board, settled, TakeOnceSettled(system.Root().Path(), settled));
}

TEST_P(Reopening, OpenGrabAndCloseHoldNothingMore)
{
    SimulatedSystem system({GetParam().board});
    const auto cycle = [&] {
        Require(TqOpenDriver(nullptr), "TqOpenDriver");
        {
            RecordingChannel channel(0, GetParam().connector, GetParam().camFile);
            channel.Set("SeqLength_Fr", 1);
            Require(channel.Activate(), "ChannelState = ACTIVE");
            EXPECT_TRUE(channel.WaitFor(kEnd));
            EXPECT_EQ(channel.Count(kFrame), 1u);
        }
        ASSERT_EQ(TqCloseDriver(), TQ_OK);
    };
    cycle();
    const ResourceCount settled = ResourceCount::Take(system.Root().Path());
    for (int round = 1; round < kOpenCloseCycles && !HasFailure(); ++round)
        cycle();
    ASSERT_FALSE(HasFailure());
    ExpectFlat(GetParam().board, settled, TakeOnceSettled(system.Root().Path(), settled));
}

const auto kBoardName = [](const auto& row) { return std::string(row.param.board); };
INSTANTIATE_TEST_SUITE_P(Families, Cycles, testing::ValuesIn(kFamilies), kBoardName);
INSTANTIATE_TEST_SUITE_P(Families, Reopening, testing::ValuesIn(kFamilies), kBoardName);

} // namespace
