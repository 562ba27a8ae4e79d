// Every allocation and mapping that a core makes to bring its board up, to open it and to take the first
// frame may fail, one at a time: each failure ends in an error, the core leaves nothing behind (the
// machine checks that when it goes), and the next machine loads the core afresh and grabs.
#include "support/system/RecordingChannel.h"

#include <iostream>

using namespace Testing;

namespace {

struct Core {
    const char* board;
    const char* connector;
    const char* camFile;
};

constexpr Core kCores[] = {
    {"quelt2", "VID4", "PAL.cam"},    {"wardel", "VID7", "PAL.cam"},     {"talvo", "VID3", "NTSC.cam"},
    {"prell", "X", "FreeRun640.cam"}, {"corrin", "X", "FreeRun640.cam"}, {"orvane", "A", "FreeRun640.cam"},
    {"ebon", "X", "FreeRun640.cam"},  {"wenn", "X", "FreeRun640.cam"},
};

// Far more than any core makes; a sweep that gets here has lost its way.
constexpr int kMostAllocations = 2000;

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kFailure = TQ_SIG_ACQUISITION_FAILURE;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

/// Whether the machine's `allocation`-th allocation since the switch was set has failed; clears it.
bool TakeFault(SimulatedMachine& machine)
{
    return machine.Faults().allocationsUntilFailure.exchange(0) <= 0;
}

/// Opens the driver and takes one frame. Answers TQ_OK when exactly one came, or else an error.
TqStatus GrabOne(const Core& core)
{
    if (const TqStatus status = TqOpenDriver(nullptr); status != TQ_OK)
        return status;
    TqStatus status = TQ_OK;
    try {
        RecordingChannel channel(0, core.connector, core.camFile);
        channel.Set("SeqLength_Fr", 1);
        status = channel.Activate();
        if (status == TQ_OK) {
            EXPECT_TRUE(channel.WaitFor(kEnd)) << "the channel neither ended nor failed";
            if (channel.Count(kFrame) != 1)
                status = channel.Count(kFailure) > 0 ? TQ_IO_ERROR : TQ_SERVICE_ERROR;
        }
    } catch (const std::runtime_error&) {
        status = TQ_SERVICE_ERROR;
    }
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
    return status;
}

class ShortOfMemory : public testing::TestWithParam<Core> {};

TEST_P(ShortOfMemory, AnyAllocationOfTheBringUpMayFail)
{
    int allocation = 1;
    for (; allocation < kMostAllocations; ++allocation) {
        SimulatedMachine machine;
        machine.Plug(GetParam().board);
        machine.Faults().allocationsUntilFailure = allocation;
        const int32_t result = machine.Boot().at(0);
        // A core may do without what it could not have, but it never refuses for no reason.
        if (!TakeFault(machine)) {
            EXPECT_EQ(result, 0) << "refused without a failed allocation";
            break;
        }
    }
    EXPECT_GT(allocation, 1);
    EXPECT_LT(allocation, kMostAllocations);
    std::cout << GetParam().board << ": " << allocation - 1 << " allocations to bring up\n";
}

TEST_P(ShortOfMemory, AnyAllocationOfTheFirstFrameMayFail)
{
    int allocation = 1;
    for (; allocation < kMostAllocations; ++allocation) {
        SimulatedSystem system({GetParam().board});
        system.Machine().Faults().allocationsUntilFailure = allocation;
        const TqStatus status = GrabOne(GetParam());
        // A refusal or the frame; either way no hang, and nothing left behind.
        if (!TakeFault(system.Machine())) {
            EXPECT_EQ(status, TQ_OK) << "refused without a failed allocation";
            break;
        }
    }
    EXPECT_GT(allocation, 1);
    EXPECT_LT(allocation, kMostAllocations);
    std::cout << GetParam().board << ": " << allocation - 1 << " allocations to open and grab\n";
}

INSTANTIATE_TEST_SUITE_P(Cores, ShortOfMemory, testing::ValuesIn(kCores),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
