#include "portability/Event.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

using namespace Portability;

namespace {

struct Slot {
    bool inUse;
    bool manualReset;
    bool isSet;
    /// Rises at each deletion, so that a waiter does not mistake the slot's next event for its own.
    uint32_t generation;
};

// None of these needs a destructor, so events keep working while the process exits.
constinit std::mutex tableMutex;
constinit Slot table[kMaxEventCount]{};
constinit int nextSlot = 0;

std::condition_variable& TableChanged()
{
    static union Immortal {
        Immortal() : condition() {}
        ~Immortal() {}
        std::condition_variable condition;
    } immortal;
    return immortal.condition;
}

Slot* FindSlot(int event)
{
    return event >= 1 && event <= kMaxEventCount && table[event - 1].inUse ? &table[event - 1] : nullptr;
}

template <typename Change>
bool ChangeEvent(int event, Change change)
{
    const std::lock_guard lock(tableMutex);
    Slot* slot = FindSlot(event);
    if (!slot)
        return false;
    change(*slot);
    TableChanged().notify_all();
    return true;
}

} // namespace

int Create_Event(int manualReset, int initialState)
{
    const std::lock_guard lock(tableMutex);
    // Going round the table keeps a stale handle invalid for as long as possible.
    for (int tried = 0; tried < kMaxEventCount; ++tried) {
        const int index = nextSlot;
        nextSlot = (nextSlot + 1) % kMaxEventCount;
        if (!table[index].inUse) {
            table[index] = {true, manualReset != 0, initialState != 0, table[index].generation};
            return index + 1;
        }
    }
    return 0;
}

bool Delete_Event(int event)
{
    return ChangeEvent(event, [](Slot& slot) {
        slot.inUse = false;
        ++slot.generation;
    });
}

bool Set_Event(int event)
{
    return ChangeEvent(event, [](Slot& slot) { slot.isSet = true; });
}

bool Reset_Event(int event)
{
    return ChangeEvent(event, [](Slot& slot) { slot.isSet = false; });
}

int WaitForSingleEvent(int event, unsigned long timeoutMs)
{
    std::unique_lock lock(tableMutex);
    Slot* slot = FindSlot(event);
    if (!slot)
        return kWaitFailed;

    const uint32_t generation = slot->generation;
    const auto setOrDeleted = [&] { return slot->isSet || slot->generation != generation; };
    if (timeoutMs >= kWaitForever)
        TableChanged().wait(lock, setOrDeleted);
    else if (!TableChanged().wait_for(lock, std::chrono::milliseconds(timeoutMs), setOrDeleted))
        return kWaitTimedOut;

    if (slot->generation != generation)
        return kWaitFailed;
    slot->isSet = slot->manualReset;
    return kWaitSignalled;
}
