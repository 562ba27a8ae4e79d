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

L2fCommand* Command(uintptr_t number)
{
    return reinterpret_cast<L2fCommand*>(number);
}

std::vector<uintptr_t> PopAll(DynamicQueue& queue)
{
    std::vector<uintptr_t> popped;
    L2fCommand* command = nullptr;
    while (queue.Pop(command))
        popped.push_back(reinterpret_cast<uintptr_t>(command));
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
    DynamicQueue queue;
    for (uintptr_t i = 1; i <= 34; ++i)
        ASSERT_TRUE(queue.Push(Command(i)));
    EXPECT_EQ(queue.GetSize(), 34);
    EXPECT_EQ(PopAll(queue), Numbers(1, 34));
}

TEST(DynamicQueue, GrowsWhileItsEntriesWrapInOneChunk)
{
    DynamicQueue queue;
    for (uintptr_t i = 1; i <= 20; ++i)
        queue.Push(Command(i));
    EXPECT_EQ(PopAll(queue).size(), 20u);
    for (uintptr_t i = 100; i < 132; ++i)
        queue.Push(Command(i));
    ASSERT_TRUE(queue.Push(Command(132)));
    L2fCommand* head = nullptr;
    ASSERT_TRUE(queue.Peek(head));
    EXPECT_EQ(head, Command(100));
    EXPECT_EQ(PopAll(queue), Numbers(100, 33));

    // The same across chunks: a full ring of two, with its head in the middle of one.
    for (uintptr_t i = 200; i < 264; ++i)
        queue.Push(Command(i));
    EXPECT_EQ(PopAll(queue).size(), 64u);
    EXPECT_TRUE(queue.Reserve(70));
    for (uintptr_t i = 300; i < 400; ++i)
        queue.Push(Command(i));
    EXPECT_EQ(PopAll(queue), Numbers(300, 100));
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
