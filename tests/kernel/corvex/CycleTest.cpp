// Repeated starts and stops, and repeated opens, grabs and closes, on a Corvex board of each generation:
// neither the cores nor this process hold more at the end than after the first round. The suite runs a
// few rounds; `make soak` builds the same cases with the long counts.
#include "support/CycleCounts.h"
#include "support/corvex/OneSurface.h"
#include "support/system/ResourceCount.h"

#include <iostream>
#include <string>

using namespace Testing;

namespace {

/// What the core holds of the machine, kind by kind (memory, mappings, semaphores, mutexes, events,
/// deferred routines, timers), and the descriptors and threads of this process. The heap of the process
/// says little here: the board models keep a record of every write that the core makes.
struct Holdings {
    static Holdings Take(Sim::Machine& machine)
    {
        // The rigs make no semaphore sets of their own, so no root is looked at.
        const ResourceCount process = ResourceCount::Take({});
        return {machine.Resources().Outstanding(), process.descriptors, process.threads};
    }

    std::vector<std::string> kernel;
    size_t descriptors = 0;
    size_t threads = 0;
};

std::ostream& operator<<(std::ostream& out, const Holdings& holdings)
{
    size_t objects = 0;
    for (const std::string& kind : holdings.kernel)
        objects += std::stoul(kind); // "3 x allocation"
    return out << objects << " kernel objects, " << holdings.descriptors << " descriptors, "
               << holdings.threads << " threads";
}

void ExpectFlat(const std::string& what, const Holdings& settled, const Holdings& last)
{
    std::cout << what << ": after the first round " << settled << "; after the last " << last << '\n';
    EXPECT_EQ(last.kernel, settled.kernel);
    EXPECT_EQ(last.descriptors, settled.descriptors);
    EXPECT_EQ(last.threads, settled.threads);
}

/// Runs `cycle` the given number of times, and compares what is held after the first and the last.
template <class Cycle>
void ExpectFlatOver(const std::string& what, Sim::Machine& machine, int cycles, Cycle cycle)
{
    ASSERT_TRUE(cycle()) << what << ": the first round";
    const Holdings settled = Holdings::Take(machine);
    for (int round = 1; round < cycles; ++round)
        ASSERT_TRUE(cycle()) << what << ": round " << round;
    ExpectFlat(what, settled, Holdings::Take(machine));
}

struct Family {
    const char* board;
    bool isFirstGeneration;
    bool usesHostRoutine;
};

constexpr Family kFamilies[] = {
    {"cfa", false, false}, {"cfa", false, true},  {"fenn", false, false},
    {"fenn", false, true}, {"tarn", true, false}, {"tarn", true, true},
};

std::string NameOf(const testing::TestParamInfo<Family>& row)
{
    return std::string(row.param.board) + (row.param.usesHostRoutine ? "Host" : "Direct");
}

template <class Rig>
void StartAndStop(const Family& family)
{
    Rig rig(family.board, false);
    OneSurface<Rig> surface(rig, family.usesHostRoutine);
    ExpectFlatOver(family.board, rig.machine, kStartStopCycles, [&] { return surface.Grab(); });
}

template <class Rig>
void OpenGrabAndClose(const Family& family)
{
    Rig rig(family.board, false);
    ExpectFlatOver(family.board, rig.machine, kOpenCloseCycles, [&] {
        rig.Reopen();
        // The file that used the buffers has gone, and with it the DMA.
        rig.memory.clear();
        return GrabOneFrame(rig, family.usesHostRoutine);
    });
}

class CorvexCycles : public testing::TestWithParam<Family> {};

TEST_P(CorvexCycles, StartAndStopHoldNothingMore)
{
    GetParam().isFirstGeneration ? StartAndStop<FirstCorvexRig>(GetParam())
                                 : StartAndStop<CorvexRig>(GetParam());
}

TEST_P(CorvexCycles, OpenGrabAndCloseHoldNothingMore)
{
    GetParam().isFirstGeneration ? OpenGrabAndClose<FirstCorvexRig>(GetParam())
                                 : OpenGrabAndClose<CorvexRig>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, CorvexCycles, testing::ValuesIn(kFamilies), NameOf);

} // namespace
