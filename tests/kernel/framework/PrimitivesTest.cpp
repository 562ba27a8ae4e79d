// The building blocks that no request of the test core reaches.
#include "framework/CriticalSection.h"
#include "framework/LocalMemoryPool.h"
#include "framework/Microwire.h"
#include "framework/Queue.h"
#include "framework/SharedExclusiveLock.h"
#include "support/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

// A core's own allocation file would also replace this program's operator delete.
void* operator new[](size_t sizeBytes, PoolType) noexcept
{
    return operator new[](sizeBytes, std::nothrow);
}

namespace {

using namespace Framework;
using namespace std::chrono_literals;

TEST(FreeBitmap, HandsOutFromTheTopAndTakesBackByOwner)
{
    CFreeBitmap bits(128, PagedPool);
    CFreeBitmap first(128, PagedPool);
    CFreeBitmap second(128, PagedPool);
    EXPECT_EQ(bits.AllocateRange(&first, 40), 64);
    EXPECT_EQ(bits.AllocateRange(&second, 40), 0);
    EXPECT_EQ(bits.AllocateRange(nullptr, 1), -1);
    EXPECT_FALSE(bits.ClaimBit(103));
    EXPECT_TRUE(bits.ClaimBit(104));
    EXPECT_FALSE(bits.ClaimBit(128) || bits.ClaimBit(-1));
    EXPECT_EQ(bits.AllocateBit(&first), 127);
    EXPECT_EQ(bits.AllocateBit(&second), 126);

    bits.ReleaseBits(&first);
    EXPECT_EQ(bits.AllocateBit(nullptr), 127);
    EXPECT_EQ(bits.AllocateBit(nullptr), 125);
    EXPECT_EQ(bits.AllocateRange(nullptr, 32), 64);
}

TEST(LocalMemoryPool, NeverHandsOutTheIdleSlot)
{
    Testing::SimulatedMachine machine;
    CLocalMemoryPool pool(64);
    CFreeBitmap owner(pool.SlotCount(), PagedPool);
    for (int32_t slot = 63; slot > 0; --slot)
        ASSERT_EQ(pool.AllocateSlot(owner), slot);
    EXPECT_EQ(pool.AllocateSlot(owner), -1);
    pool.ReleaseSlots(owner);
    EXPECT_EQ(pool.AllocateSlots(owner, 33), -1);
    EXPECT_EQ(pool.AllocateSlots(owner, 32), 32);
}

TEST(Queue, HoldsOneItemLessThanItsSizeAndKeepsOrderAcrossTheWrap)
{
    CQueue<uint8_t, 256> queue;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 255; ++i)
            ASSERT_TRUE(queue.Push(i));
        EXPECT_FALSE(queue.Push(0));
        EXPECT_EQ(queue.InQueue(), 255u);
        uint8_t item;
        for (int i = 0; i < 255; ++i)
            ASSERT_TRUE(queue.Pop(item) && item == i);
        EXPECT_FALSE(queue.Pop(item));
    }
}

TEST(SharedExclusiveLock, AdmitsManyOrOneAndSurvivesTimeOuts)
{
    Testing::SimulatedMachine machine;
    Sim::Clock& clock = machine.GetClock();
    const Sim::Clock::Activity activity(clock, Sim::Clock::Role::Request);
    CSharedExclusiveLock lock;
    ASSERT_TRUE(lock.AcquireShared() && lock.AcquireShared());
    lock.ReleaseShared();
    EXPECT_FALSE(lock.AcquireExclusive());
    EXPECT_EQ(clock.Now(), 10s);
    lock.ReleaseShared();

    ASSERT_TRUE(lock.AcquireExclusive());
    EXPECT_FALSE(lock.AcquireShared());
    std::atomic<int> sharers = 0;
    const auto share = [&] { sharers += lock.AcquireShared(); };
    std::thread threads[] = {clock.StartThread(share), clock.StartThread(share)};
    clock.Advance(1s);
    EXPECT_EQ(sharers, 0);
    lock.ReleaseExclusive();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(sharers, 2);
    lock.ReleaseShared();
    lock.ReleaseShared();
    EXPECT_TRUE(lock.AcquireExclusive());
}

TEST(SharedExclusiveLock, GuardsThatTimedOutReleaseNothing)
{
    Testing::SimulatedMachine machine;
    const Sim::Clock::Activity activity(machine.GetClock(), Sim::Clock::Role::Request);
    CSharedExclusiveLock lock;
    {
        const CExclusiveGuard writer(lock);
        ASSERT_TRUE(writer.IsHeld());
        {
            const CExclusiveGuard second(lock);
            const CSharedGuard reader(lock);
            EXPECT_FALSE(second.IsHeld() || reader.IsHeld());
        }
        // Had either guard let go of what it never had, the writer's hold would be gone.
        const CSharedGuard late(lock);
        EXPECT_FALSE(late.IsHeld());
    }
    {
        const CSharedGuard first(lock);
        const CSharedGuard second(lock);
        EXPECT_TRUE(first.IsHeld() && second.IsHeld());
        const CExclusiveGuard writer(lock);
        EXPECT_FALSE(writer.IsHeld());
    }
    const CExclusiveGuard after(lock);
    EXPECT_TRUE(after.IsHeld());
}

TEST(CriticalSection, RunsNothingWithoutAnInterrupt)
{
    EXPECT_FALSE(RunApartFromInterrupt(0, [] { ADD_FAILURE(); }));
}

TEST(Microwire, StopsAtAWordThatThePartNeverFinishes)
{
    struct Wires {
        int clocks = 0;
        bool hasEnded = false;
        uint32_t begunBytes = 0;
        uint32_t begunAddress = 0;
    } wires;
    Testing::SimulatedMachine machine;
    CMicrowirePort port;
    port.MicrowireSetPinHandler(
        [](const MicrowirePinOperation& pin) {
            auto* seen = static_cast<Wires*>(pin.context);
            seen->clocks += pin.operation == MicrowirePinOperation::Clock && pin.level;
            seen->hasEnded = pin.operation == MicrowirePinOperation::End;
            if (pin.operation == MicrowirePinOperation::Begin) {
                seen->begunBytes = pin.byteCount;
                seen->begunAddress = pin.wordAddress;
            }
            return 0;
        },
        &wires);
    const uint16_t words[2] = {};
    EXPECT_FALSE(port.MicrowireEepromWrite(words, sizeof words, 0x1FF));
    EXPECT_EQ(wires.clocks, 11 + 11 + 16); // write enable, then one word
    EXPECT_TRUE(wires.hasEnded);
    // The handler hears of the whole access before its first bit.
    EXPECT_EQ(wires.begunBytes, sizeof words);
    EXPECT_EQ(wires.begunAddress, 0x1FFu);
}

} // namespace
