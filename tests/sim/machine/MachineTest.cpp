// The clock, the OS layer and the strictness of the bus.
#include "RegisterAccess.h"
#include "sim/boards/BoardTable.h"
#include "support/Files.h"
#include "support/Wait.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <span>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Mode = Sim::Clock::Mode;
using testing::ElementsAre;
using testing::HasSubstr;
using Testing::SimulatedMachine;

/// Lets a lambda serve as a routine of the OS layer.
template <typename Action>
void Invoke(void* action)
{
    (*static_cast<Action*>(action))();
}

/// Writing the doorbell raises the interrupt until the status is cleared.
struct Doorbell : Sim::Board {
    static constexpr uint32_t kBell = 0x0;
    static constexpr uint32_t kStatus = 0x4;

    explicit Doorbell(const Sim::BoardSlot& slot) : Board(slot)
    {
        Sim::PciFunction& function = AddFunction({});
        Sim::RegisterFile& registers = function.AddBar(0x100);
        registers.Add(kBell).OnWrite([&registers](uint32_t) { registers[kStatus] = 1; });
        registers.Add(kStatus).WriteOneToClear();
        function.SetInterruptSource([&registers] { return registers[kStatus] != 0; });
    }
};

class Bus : public testing::Test {
protected:
    ~Bus() override { OsUnmapUncachedIoSpace(registers_, 0x100); }

    /// Rings once, with a routine that clears the cause at its `clearingCall`-th call.
    int CountCalls(int clearingCall)
    {
        clearingCall_ = clearingCall;
        OsInterruptHandler handler{[](int32_t, void* self) { return static_cast<Bus*>(self)->Serve(); },
                                   this};
        OsIrqHandle handle;
        OsRequestIrq(&handle, info_.interruptLine, "doorbell", &handler);
        TqWriteRegister32(registers_ + Doorbell::kBell, 1);
        machine_.GetClock().Settle();
        OsFreeIrq(handle, &handler);
        return calls_;
    }

    bool Serve()
    {
        EXPECT_TRUE(machine_.GetClock().IsClockThread());
        if (++calls_ == clearingCall_)
            TqWriteRegister32(registers_ + Doorbell::kStatus, 1);
        return true;
    }

    SimulatedMachine machine_;
    t_DeviceInfo info_ =
        machine_.Plug({"doorbell", "", "", Sim::MakeBoard<Doorbell>()}).Functions()[0].Describe();
    uint8_t* registers_ = static_cast<uint8_t*>(OsMapUncachedIoSpace(info_.bars[0].physicalAddress, 0x100));
    int calls_ = 0;
    int clearingCall_ = 0;
};

TEST_F(Bus, ServesALineForAsLongAsItIsRaised)
{
    EXPECT_EQ(CountCalls(3), 3);
}

TEST_F(Bus, ReportsALineThatNobodyClears)
{
    CountCalls(0);
    EXPECT_THAT(machine_.TakeFailures(), ElementsAre(HasSubstr("stays raised")));
}

TEST_F(Bus, ReportsStrayRegisterAccesses)
{
    TqReadRegister32(registers_ + 0x8);
    TqWriteRegister8(registers_ + 0x9, 5);
    TqReadRegister32(registers_ + 0x100);
    EXPECT_THAT(
        machine_.TakeFailures(),
        ElementsAre("doorbell BAR 0: read of the unknown register 0x8",
                    "doorbell BAR 0: write of 0x5 to the unknown register 0x9", HasSubstr("outside")));
}

TEST(RegisterFile, AppliesEachKindOfBitAndItsGate)
{
    Sim::RegisterFile registers("test", 0x100);
    bool isOpen = true;
    registers.SetGate([&isOpen] { return isOpen; });
    registers.Add(0).ResetValue(0x12345FFF).ReadOnly(0x00F).WriteOneToClear(0x0F0);
    registers.Write(0, 0xAAAAAA30, 2);
    EXPECT_EQ(registers.Read(0), 0x1234AACFu);
    EXPECT_EQ(registers.Read(0, 1), 0xCFu);

    isOpen = false;
    registers.Write(0, 0);
    EXPECT_EQ(registers.Read(0), 0xFFFFFFFFu);
    EXPECT_EQ(registers[0], 0x1234AACFu);
    registers.Reset();
    EXPECT_EQ(registers[0], 0x12345FFFu);
}

/// A board that only takes its slot, for the numbers that the machine hands out.
struct Blank : Sim::Board {
    using Board::Board;
};

uint32_t PlugBlank(SimulatedMachine& machine, const std::string& name)
{
    return machine.Plug({name, "", "", Sim::MakeBoard<Blank>()}).SerialNumber();
}

// Saved sources name their boards by these numbers, so the shipped boards keep them in every run.
TEST(SerialNumbers, StayThoseThatSavedSourcesName)
{
    const std::pair<const char*, uint32_t> kFirstOfEach[] = {
        {"oldane", 45701}, {"quelt2", 44501},  {"quelt3i", 32701}, {"ombrel", 46101},  {"kibbet4", 59501},
        {"jask", 33501},   {"prell", 14301},   {"corrin", 47301},  {"orvane", 32101},  {"wardel", 11901},
        {"talvo", 32001},  {"ebon", 22001},    {"wenn", 31001},    {"cfa", 49801},     {"quillo", 42201},
        {"fenn", 36301},   {"osker", 46801},   {"tolvane", 58701}, {"vandel", 30401},  {"tarn", 21701},
        {"dravo", 36001},  {"tintara", 26101}, {"tarn-cp", 46901}, {"dravo-1", 18801}, {"dravo-cp", 14201},
    };
    SimulatedMachine machine;
    for (const auto& [name, number] : kFirstOfEach)
        EXPECT_EQ(PlugBlank(machine, name), number) << name;
    for (const auto& [name, number] : kFirstOfEach)
        EXPECT_EQ(PlugBlank(machine, name), number + 1) << "the second " << name;
}

TEST(SerialNumbers, AreOwnToEachBoardWhereTwoNamesGiveOneNumber)
{
    // "kibbet8lp" gives the number of "kibbet4". The board that comes first keeps it.
    for (const bool isNewFirst : {false, true}) {
        SimulatedMachine machine;
        std::vector<std::string> names = {"kibbet4", "kibbet8lp", "kibbet4", "kibbet8lp", "kibbet4"};
        if (isNewFirst)
            std::ranges::reverse(names);
        std::map<uint32_t, std::string> owners;
        for (const std::string& name : names) {
            const uint32_t number = PlugBlank(machine, name);
            const auto [owner, isOwn] = owners.try_emplace(number, name);
            EXPECT_TRUE(isOwn) << name << " has the number " << number << " of " << owner->second;
        }
        EXPECT_EQ(owners.at(59501), names.front());
    }
}

TEST(DmaSpace, ScattersPagesAndIsExactToTheByte)
{
    SimulatedMachine machine;
    Sim::DmaSpace& space = machine.Dma();
    alignas(4096) uint8_t memory[8192] = {};
    const uint64_t first = space.MapScattered(memory + 4000, 96, false);
    const uint64_t second = space.MapScattered(memory + 4096, 10, false);
    EXPECT_LT(std::max(first, second), uint64_t{1} << 32);
    EXPECT_TRUE(space.IsMapped(first, 96) && space.IsMapped(second, 10));
    EXPECT_FALSE(space.IsMapped(first, 97) || space.IsMapped(first - 1, 1) || space.IsMapped(second, 11));

    space.Unmap(first, 96);
    EXPECT_NE(space.MapScattered(memory + 4000, 96, false), first);
    EXPECT_FALSE(space.Write(first, std::array<uint8_t, 1>{1}));
    EXPECT_EQ(memory[4000], 0);
    EXPECT_THAT(machine.TakeFailures(), ElementsAre(HasSubstr("DMA write of 1 bytes")));
}

size_t OpenDescriptorCount()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

/// Whole pages of anonymous memory, filled with `fill`.
uint8_t* MapPages(size_t pageCount, uint8_t fill)
{
    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* pages =
        mmap(nullptr, pageCount * pageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    return static_cast<uint8_t*>(std::memset(pages, fill, pageCount * pageBytes));
}

TEST(DmaSpace, ReachesUserPagesWithoutOpeningADescriptor)
{
    SimulatedMachine machine;
    Sim::DmaSpace& space = machine.Dma();
    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    uint8_t* const page = MapPages(1, 0);
    const size_t before = OpenDescriptorCount();
    auto range = space.Pin(page, static_cast<uint32_t>(pageBytes));
    const uint64_t busAddress = space.MapScattered(page, 4, false, range.get());
    EXPECT_TRUE(space.Write(busAddress, std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(page[3], 4);
    space.Unmap(busAddress, 4);
    space.Unpin(std::move(range));
    EXPECT_EQ(OpenDescriptorCount(), before);
    munmap(page, pageBytes);
}

TEST(DmaSpace, WritesUserPagesMadeReadOnlyAndLosesThoseUnmappedSayingSoOnce)
{
    SimulatedMachine machine;
    Sim::DmaSpace& space = machine.Dma();
    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    uint8_t* const pages = MapPages(2, 7);
    auto kept = space.Pin(pages, static_cast<uint32_t>(pageBytes));
    auto lost = space.Pin(pages + pageBytes, static_cast<uint32_t>(pageBytes));
    const uint64_t readOnly = space.MapScattered(pages + 100, 50, false, kept.get());
    const uint64_t gone = space.MapScattered(pages + pageBytes, 50, false, lost.get());
    mprotect(pages, pageBytes, PROT_READ);

    // Gathered as a board's writes are, and made before the gathering ends.
    space.BeginGathering();
    EXPECT_TRUE(space.Write(readOnly, std::array<uint8_t, 20>{1, 2, 3}));
    EXPECT_TRUE(space.Write(readOnly + 20, std::array<uint8_t, 30>{4}));
    space.EndGathering();
    // A kernel without forced writes through the memory file refuses them, and the log says so.
    if (machine.KernelLog().find("which the process may only read") == std::string::npos) {
        EXPECT_THAT(std::span(pages + 99, 5), ElementsAre(7, 1, 2, 3, 0));
        std::array<uint8_t, 2> read{};
        EXPECT_TRUE(space.Read(readOnly + 20, read));
        EXPECT_THAT(read, ElementsAre(4, 0));
    }
    EXPECT_EQ(pages[150], 7);

    // What reaches pages that the process no longer maps is lost to it, with one line in the kernel log.
    munmap(pages + pageBytes, pageBytes);
    EXPECT_TRUE(space.Write(gone, std::array<uint8_t, 8>{}));
    EXPECT_TRUE(space.Write(gone + 8, std::array<uint8_t, 8>{}));
    std::array<uint8_t, 2> read{};
    EXPECT_TRUE(space.Read(gone, read));
    EXPECT_THAT(read, ElementsAre(0xFF, 0xFF));
    const std::string log = machine.KernelLog();
    EXPECT_THAT(log, HasSubstr("DMA: the write of 8 bytes at bus address"));
    EXPECT_THAT(log, HasSubstr("is lost: the process no longer maps the page at"));
    EXPECT_EQ(log.find("no longer maps"), log.rfind("no longer maps"));
    EXPECT_THAT(machine.TakeFailures(), testing::IsEmpty());

    // Past the locked bytes the machine is as strict as ever.
    EXPECT_FALSE(space.Write(readOnly + 50, std::array<uint8_t, 1>{}));
    EXPECT_THAT(machine.TakeFailures(), ElementsAre(HasSubstr("leaves mapped memory")));
    space.Unmap(readOnly, 50);
    space.Unmap(gone, 50);
    space.Unpin(std::move(lost));
    space.Unpin(std::move(kept));
    munmap(pages, pageBytes);
}

TEST(DmaSpace, LosesWritesIntoReadOnlyPagesWhereTheKernelRefusesThemThroughTheMemoryFile)
{
    SimulatedMachine machine;
    machine.Faults().memoryFileWritesOnlyWritablePages = true;
    Sim::DmaSpace& space = machine.Dma();
    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    uint8_t* const pages = MapPages(2, 7);
    auto range = space.Pin(pages, static_cast<uint32_t>(2 * pageBytes));
    const uint64_t readOnly = space.MapScattered(pages + 100, 50, false, range.get());
    const uint64_t writable = space.MapScattered(pages + pageBytes, 50, false, range.get());
    mprotect(pages, pageBytes, PROT_READ);

    EXPECT_TRUE(space.Write(readOnly, std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(space.Write(readOnly + 4, std::array<uint8_t, 4>{5}));
    EXPECT_TRUE(space.Write(writable, std::array<uint8_t, 2>{1, 2}));
    EXPECT_THAT(std::span(pages + 100, 2), ElementsAre(7, 7));
    EXPECT_THAT(std::span(pages + pageBytes, 3), ElementsAre(1, 2, 7));
    const std::string log = machine.KernelLog();
    EXPECT_THAT(log, HasSubstr("DMA: the write of 4 bytes at bus address"));
    EXPECT_THAT(log,
                HasSubstr("is lost: the kernel refuses it through the process's memory file from the page "
                          "at"));
    EXPECT_EQ(log.find("DMA: the"), log.rfind("DMA: the"));
    EXPECT_THAT(machine.TakeFailures(), testing::IsEmpty());
    space.Unmap(readOnly, 50);
    space.Unmap(writable, 50);
    space.Unpin(std::move(range));
    munmap(pages, 2 * pageBytes);
}

TEST(DmaSpace, ThatAForkedChildUsesReachesTheChildsCopyOfThePages)
{
    SimulatedMachine machine;
    Sim::DmaSpace& space = machine.Dma();
    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    uint8_t* const page = MapPages(1, 1);
    auto range = space.Pin(page, static_cast<uint32_t>(pageBytes));
    const uint64_t busAddress = space.MapScattered(page, 1, false, range.get());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(space.Write(busAddress, std::array<uint8_t, 1>{9}) && page[0] == 9 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(page[0], 1);
    // The parent's own file is still its own.
    EXPECT_TRUE(space.Write(busAddress, std::array<uint8_t, 1>{5}));
    EXPECT_EQ(page[0], 5);
    space.Unmap(busAddress, 1);
    space.Unpin(std::move(range));
    munmap(page, pageBytes);
}

TEST(OsLayer, CoalescesDpcsAndRunsThemBeforeTheNextEvent)
{
    SimulatedMachine machine(Mode::Stepped);
    std::string order;
    auto routine = [&order] { order += 'd'; };
    OsDpc dpc;
    OsCreateDpc(&dpc, Invoke<decltype(routine)>, &routine);
    machine.GetClock().After(1ms, [&] {
        EXPECT_TRUE(OsQueueDpc(&dpc));
        EXPECT_FALSE(OsQueueDpc(&dpc));
        order += '1';
    });
    machine.GetClock().After(1ms, [&order] { order += '2'; });
    machine.GetClock().Advance(1ms);
    OsDeleteDpc(&dpc);
    EXPECT_EQ(order, "1d2");
}

TEST(OsLayer, CountsTicksOnTheClockAndNeverRepeatsOne)
{
    SimulatedMachine machine(Mode::Stepped);
    const uint64_t start = OsGetCpuTicks();
    EXPECT_EQ(OsGetCpuTicks(), start + 1);
    OsSleep(3);
    EXPECT_EQ(OsGetCpuTicks() - start, 3 * OsGetCpuTicksFrequency());
}

TEST(OsLayer, ReportsWhatARealKernelWouldNotSurvive)
{
    SimulatedMachine machine;
    machine.GetClock().After(0ms, [] { OsSleep(1); });
    machine.GetClock().Settle();
    OsSpinLock lock;
    OsSpinLockInit(&lock);
    OsSpinLockWaitDpc(&lock);
    OsSleep(1);
    OsSpinLockReleaseDpc(&lock);
    void* block = OsMalloc(0, false);
    EXPECT_THAT(machine.Resources().Outstanding(), ElementsAre("1 x allocation", "1 x spin lock"));
    OsFreeAtomic(block);
    OsFree(block);
    OsSpinLockDelete(&lock);
    EXPECT_THAT(machine.TakeFailures(),
                ElementsAre(HasSubstr("may sleep"), HasSubstr("may sleep"), HasSubstr("not held")));
}

TEST(OsLayer, ReportsDmaMemoryGivenBackOutsideProcessContext)
{
    SimulatedMachine machine;
    OsDmaObject* dma = OsCreateDmaObject(nullptr, false, 0x10000, nullptr);
    uint64_t busAddresses[2] = {};
    void* buffers[2] = {OsAllocateCommonBuffer(&busAddresses[0], 4096, dma),
                        OsAllocateCommonBuffer(&busAddresses[1], 4096, dma)};
    alignas(4096) static uint8_t userPages[4096];
    OsMemoryDescription* description = OsCreateMemoryDescription(userPages, sizeof userPages);
    ASSERT_TRUE(OsGetUserPages(description));
    OsDmaPiece piece{};
    ASSERT_NE(
        OsMapDmaPage(dma, userPages, sizeof userPages, &piece.lengthBytes, &piece.busAddress, description, 0),
        0u);

    // A deferred routine frees a common buffer, a timer unmaps user pages.
    auto freeBuffer = [&] { OsFreeCommonBuffer(buffers[0], busAddresses[0], 4096, dma); };
    OsDpc dpc;
    OsCreateDpc(&dpc, Invoke<decltype(freeBuffer)>, &freeBuffer);
    ASSERT_TRUE(OsQueueDpc(&dpc));
    auto unmapPages = [&] { OsUnmapDmaPages(dma, &piece, 1, description, nullptr, 0); };
    OsTimer timer;
    OsTimerInit(&timer, Invoke<decltype(unmapPages)>, &unmapPages);
    OsTimerSetOnce(&timer, 1);
    machine.GetClock().Advance(2ms);
    EXPECT_THAT(machine.TakeFailures(), ElementsAre(HasSubstr("OsFreeCommonBuffer needs process context"),
                                                    HasSubstr("OsUnmapDmaPages needs process context")));

    // A request may free them, but not under a spin lock.
    OsSpinLock lock;
    OsSpinLockInit(&lock);
    OsSpinLockWait(&lock, nullptr);
    OsFreeCommonBuffer(buffers[1], busAddresses[1], 4096, dma);
    OsSpinLockRelease(&lock, nullptr);
    OsSpinLockDelete(&lock);
    EXPECT_THAT(machine.TakeFailures(), ElementsAre(HasSubstr("OsFreeCommonBuffer needs process context")));

    OsTimerDelete(&timer);
    OsDeleteDpc(&dpc);
    OsPutUserPages(description);
    OsFreeMemoryDescription(description);
    OsDeleteDmaObject(dma);
    EXPECT_THAT(machine.TakeFailures(), testing::IsEmpty());
    EXPECT_THAT(machine.Resources().Outstanding(), testing::IsEmpty());
}

TEST(Clock, KeepsAKernelThreadInStepWithoutBeingDrivenByIt)
{
    SimulatedMachine machine(Mode::Jumping);
    std::atomic<int> rounds = 0;
    auto loop = [&rounds] {
        for (; rounds < 100; ++rounds)
            OsSleep(10);
    };
    OsThread thread{Invoke<decltype(loop)>, &loop};
    ASSERT_TRUE(OsCreateSystemThread(&thread));
    machine.GetClock().Advance(505ms);
    EXPECT_EQ(rounds, 50);
    EXPECT_TRUE(machine.GetClock().AdvanceUntil([&rounds] { return rounds == 100; }));
    EXPECT_EQ(machine.GetClock().Now(), 1s);
}

TEST(Clock, InRealTimeSkipsSleepsButNotWhileVideoFlows)
{
    SimulatedMachine machine(Mode::RealTime);
    Sim::Clock& clock = machine.GetClock();
    clock.Advance(1h);

    const auto start = std::chrono::steady_clock::now();
    clock.KeepPace();
    clock.Advance(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    std::atomic<bool> hasRun = false;
    clock.After(10ms, [&hasRun] { hasRun = true; });
    EXPECT_TRUE(Testing::WaitUntil([&hasRun] { return hasRun.load(); }));
}

} // namespace
