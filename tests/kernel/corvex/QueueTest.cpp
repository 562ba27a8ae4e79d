// The building blocks of the Corvex engine that no request reaches alone.
#include "corvex/engine/DescriptorSlotTable.h"
#include "corvex/engine/L2fPath.h"
#include "support/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <new>
#include <numeric>

// A core's own allocation file would also replace this program's operator delete.
void* operator new(size_t sizeBytes, PoolType) noexcept
{
    return operator new(sizeBytes, std::nothrow);
}
void* operator new[](size_t sizeBytes, PoolType) noexcept
{
    return operator new[](sizeBytes, std::nothrow);
}

namespace {

using namespace Corvex;

/// A command that only carries its number, and counts its deletion.
class NumberedCommand final : public L2fCommand {
public:
    NumberedCommand(uintptr_t number, int* deletions) : number(number), deletions_(deletions) {}
    ~NumberedCommand() override { ++*deletions_; }
    void Execute() override {}

    const uintptr_t number;

private:
    int* deletions_;
};

bool Push(DynamicQueue& queue, uintptr_t number, int& deletions)
{
    COwned<L2fCommand> command(new NumberedCommand(number, &deletions));
    return queue.Push(command);
}

uintptr_t NumberOf(const L2fCommand* command)
{
    return static_cast<const NumberedCommand*>(command)->number;
}

std::vector<uintptr_t> PopAll(DynamicQueue& queue)
{
    std::vector<uintptr_t> popped;
    for (COwned<L2fCommand> command; queue.Pop(command); command.Reset())
        popped.push_back(NumberOf(command.Get()));
    return popped;
}

std::vector<uintptr_t> Numbers(uintptr_t first, uintptr_t count)
{
    std::vector<uintptr_t> numbers(count);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

TEST(DynamicQueue, GrowsAndKeepsTheOrder)
{
    Testing::SimulatedMachine machine;
    int deletions = 0;
    DynamicQueue queue;
    for (uintptr_t i = 1; i <= 34; ++i)
        ASSERT_TRUE(Push(queue, i, deletions));
    EXPECT_EQ(queue.GetSize(), 34);
    EXPECT_EQ(PopAll(queue), Numbers(1, 34));
    EXPECT_EQ(deletions, 34);
}

TEST(DynamicQueue, GrowsWhileItsEntriesWrapInOneChunk)
{
    Testing::SimulatedMachine machine;
    int deletions = 0;
    DynamicQueue queue;
    for (uintptr_t i = 1; i <= 20; ++i)
        Push(queue, i, deletions);
    EXPECT_EQ(PopAll(queue).size(), 20u);
    for (uintptr_t i = 100; i < 132; ++i)
        Push(queue, i, deletions);
    ASSERT_TRUE(Push(queue, 132, deletions));
    L2fCommand* head = nullptr;
    ASSERT_TRUE(queue.Peek(head));
    EXPECT_EQ(NumberOf(head), 100u);
    EXPECT_EQ(PopAll(queue), Numbers(100, 33));

    // The same across chunks: a full ring of two, with its head in the middle of one.
    for (uintptr_t i = 200; i < 264; ++i)
        Push(queue, i, deletions);
    EXPECT_EQ(PopAll(queue).size(), 64u);
    EXPECT_TRUE(queue.Reserve(70));
    for (uintptr_t i = 300; i < 400; ++i)
        Push(queue, i, deletions);
    EXPECT_EQ(PopAll(queue), Numbers(300, 100));
}

TEST(L2fQueues, DeleteWhatTheyStillHoldOnceEach)
{
    Testing::SimulatedMachine machine;
    int deletions = 0;
    {
        DynamicQueue full;
        SingleItemBlockingQueue single;
        CSpinLock lock;
        // Entries that wrap and then move to a new chunk must not be left behind in the old one.
        for (uintptr_t i = 0; i < 20; ++i) {
            COwned<L2fCommand> command(new NumberedCommand(i, &deletions));
            ASSERT_TRUE(full.Push(command));
        }
        for (COwned<L2fCommand> command; full.GetSize() > 4; command.Reset())
            full.Pop(command);
        for (uintptr_t i = 20; i < 60; ++i) {
            COwned<L2fCommand> command(new NumberedCommand(i, &deletions));
            ASSERT_TRUE(full.Push(command));
        }
        COwned<L2fCommand> waiting(new NumberedCommand(60, &deletions));
        ASSERT_TRUE(single.Push(waiting, lock));
        EXPECT_FALSE(waiting);
        EXPECT_EQ(deletions, 16);
    }
    EXPECT_EQ(deletions, 61);
}

TEST(DescriptorSlotTable, FreesOnlyTheSlotsOfOneTransfer)
{
    Testing::SimulatedMachine machine;
    CDescriptorSlotTable table;
    ASSERT_TRUE(table.Create(8));
    ASSERT_TRUE(table.ReserveIdleSlot());
    const uint16_t first = table.NewTag();
    const uint16_t second = table.NewTag();
    EXPECT_NE(first, second);
    EXPECT_EQ(table.Allocate(first), 1);
    EXPECT_EQ(table.Allocate(second), 2);
    EXPECT_EQ(table.Allocate(first), 3);
    EXPECT_EQ(table.Allocate(CDescriptorSlotTable::kFree), -1);
    table.ReleaseOwner(first);
    EXPECT_EQ(table.Allocate(second), 1);
    EXPECT_EQ(table.Allocate(second), 3);
    for (int32_t slot = 4; slot < 8; ++slot)
        EXPECT_EQ(table.Allocate(second), slot);
    EXPECT_EQ(table.Allocate(second), -1);
}

} // namespace
