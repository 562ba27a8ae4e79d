// Every allocation and mapping that a Corvex core makes to bring its board up, and then to load the
// firmware and take the first frame, may fail, one at a time: each failure ends in an error or in the
// frame, the core leaves nothing behind (the machine checks that when it goes), and a process that opens
// the board afterwards grabs.
#include "support/corvex/OneSurface.h"

#include <iostream>

using namespace Testing;

namespace {

struct Core {
    const char* board;
    const char* driver;
    bool isFirstGeneration;
    bool usesHostRoutine;
};

constexpr Core kCores[] = {
    {"cfa", "cxcfae", false, false},      {"cfa", "cxcfae", false, true},
    {"quillo", "cxquillo", false, false}, {"fenn", "cxb1", false, false},
    {"fenn", "cxb1", false, true},        {"tolvane", "cxb2", false, false},
    {"osker", "cxfm1", false, false},     {"vandel", "cxvandel", false, false},
    {"tarn", "cxtarn", true, false},      {"tarn", "cxtarn", true, true},
    {"dravo", "cxdravo", true, false},    {"tintara", "cxtntra", true, false},
};

// Far more than any core makes; a sweep that gets here has lost its way.
constexpr int kMostAllocations = 2000;

/// Whether the allocation that the switch counted down to has failed; clears the switch.
bool TakeFault(Sim::Machine& machine)
{
    return machine.Faults().allocationsUntilFailure.exchange(0) <= 0;
}

/// With the `allocation`-th allocation after the board came up failing: takes a frame, then, when the
/// fault struck, closes the file and grabs again. Answers whether the fault struck.
template <class Rig>
bool SweepStep(const Core& core, int allocation)
{
    Rig rig(core.board, false);
    rig.machine.Faults().allocationsUntilFailure = allocation;
    bool grabbed = false;
    try {
        rig.list = rig.client.CreateEventList();
        grabbed = GrabOneFrame(rig, core.usesHostRoutine);
    } catch (const std::runtime_error&) {
    }
    const bool struck = TakeFault(rig.machine);
    if (!struck) {
        // A core may do without what it could not have, but it never refuses for no reason.
        EXPECT_TRUE(grabbed) << "refused without a failed allocation";
        return false;
    }
    rig.Reopen();
    EXPECT_TRUE(GrabOneFrame(rig, core.usesHostRoutine)) << "allocation " << allocation << " lost something";
    return true;
}

std::string NameOf(const testing::TestParamInfo<Core>& row)
{
    return std::string(row.param.board) + (row.param.usesHostRoutine ? "Host" : "Direct");
}

class ShortOfMemory : public testing::TestWithParam<Core> {};

TEST_P(ShortOfMemory, AnyAllocationOfTheBringUpMayFail)
{
    const Core& core = GetParam();
    int allocation = 1;
    for (; allocation < kMostAllocations; ++allocation) {
        SimulatedMachine machine;
        machine.Plug(core.board);
        machine.Faults().allocationsUntilFailure = allocation;
        const bool added = machine.Boot().at(0) == 0;
        const bool opened = added && machine.Open("/dev/" + std::string(core.driver) + "0").file;
        if (!TakeFault(machine)) {
            EXPECT_TRUE(opened) << "refused without a failed allocation";
            break;
        }
    }
    EXPECT_GT(allocation, 1);
    EXPECT_LT(allocation, kMostAllocations);
    std::cout << core.board << ": " << allocation - 1 << " allocations to bring up and open\n";
}

TEST_P(ShortOfMemory, AnyAllocationOfTheFirstFrameMayFail)
{
    const Core& core = GetParam();
    int allocation = 1;
    for (; allocation < kMostAllocations && !HasFailure(); ++allocation) {
        const bool struck = core.isFirstGeneration ? SweepStep<FirstCorvexRig>(core, allocation)
                                                   : SweepStep<CorvexRig>(core, allocation);
        if (!struck)
            break;
    }
    EXPECT_GT(allocation, 1);
    EXPECT_LT(allocation, kMostAllocations);
    std::cout << NameOf({core, 0}) << ": " << allocation - 1 << " allocations to load and grab\n";
}

INSTANTIATE_TEST_SUITE_P(Cores, ShortOfMemory, testing::ValuesIn(kCores), NameOf);

} // namespace
