// Finding the I/O modules of a board and making an object for each, short of memory too.
#include "BusMaster.h"
#include "ModuleBusRecorder.h"
#include "bt878/CMIODevice.h"
#include "sim/boards/BoardTable.h"
#include "sim/boards/bt878/PellianBoard.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace {

using Slots = Bt878::COwned<Bt878::CMIODevice>[Bt878::kMioSlotCount];
using Testing::BusMaster;
using ::testing::ElementsAreArray;
using Testing::ModuleBusRecorder;

constexpr uint32_t kModuleChip = 3;
const std::vector<uint8_t> kFitted = {0x31, 0x34};

/// Gives back what the probe made. The core's allocator is the machine's, while this program's plain
/// delete is the run-time library's, so a module is destroyed and freed by hand.
void Empty(Slots& slots)
{
    for (auto& slot : slots) {
        if (Bt878::CMIODevice* module = slot.Detach()) {
            module->~CMIODevice();
            OsFree(module);
        }
    }
}

/// The slots that hold a module, as a mask.
uint32_t Made(const Slots& slots)
{
    uint32_t mask = 0;
    for (uint32_t slot = 0; slot < Bt878::kMioSlotCount; ++slot)
        mask |= slots[slot] ? 1u << slot : 0;
    return mask;
}

// Each module is made, which switches its outputs off, before the next address is probed; short of memory
// the probe ends there. An empty place refuses its probe twice, as the queue tries a refused command again.
TEST(Bt878Modules, EachIsMadeBeforeTheNextIsProbedAndNoneAfterMemoryRunsOut)
{
    struct Case {
        int failingAllocation; ///< 0 for none
        bool answer;
        uint32_t made;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {0,
         true,
         0x22,
         {"30:51", "30:51", "31:51", "31:5F", "32:51", "32:51", "33:51", "33:51", "37:51", "37:51", "34:41",
          "34:7F"}},
        {1, false, 0x00, {"30:51", "30:51", "31:51"}},
        {2,
         false,
         0x02,
         {"30:51", "30:51", "31:51", "31:5F", "32:51", "32:51", "33:51", "33:51", "37:51", "37:51", "34:41"}},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.failingAllocation);
        Testing::SimulatedMachine machine;
        auto& board = static_cast<Sim::OmbrelBoard&>(
            machine.Plug({"fitted", "", "pellianquelt",
                          Sim::MakeBoard<Sim::OmbrelBoard>(Sim::PellianFittings{kFitted, 0}), "", true}));
        ModuleBusRecorder bus(board, kModuleChip, kFitted);
        BusMaster master(board, kModuleChip);
        Slots slots;

        machine.Faults().allocationsUntilFailure = expected.failingAllocation;
        EXPECT_EQ(Bt878::ProbeMioModules(master, slots), expected.answer);
        if (expected.failingAllocation != 0) {
            EXPECT_LE(machine.Faults().allocationsUntilFailure, 0) << "the failure was not reached";
        }
        EXPECT_EQ(Made(slots), expected.made);
        EXPECT_THAT(bus.writes, ElementsAreArray(expected.writes));
        Empty(slots);
    }
}

} // namespace

// The core's allocator, which the probe uses for the modules: the machine's memory, with its faults.
void* operator new(size_t sizeBytes, PoolType pool) noexcept
{
    return OsMalloc(sizeBytes, pool == PagedPool);
}
