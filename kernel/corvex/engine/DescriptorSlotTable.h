#pragma once

#include "framework/Allocation.h"
#include "framework/Locks.h"

namespace Corvex {

using namespace Framework;

/// The on-board descriptor slots of one grabber, each marked with the tag of the transfer that holds
/// it. Every transfer gets a tag of its own, so that freeing one never frees another's slots. Process
/// context; the table takes its own lock.
class CDescriptorSlotTable {
public:
    static constexpr uint16_t kFree = 0xFFFF;
    static constexpr uint16_t kEngineTag = 0xFFFE; ///< the self-looping idle descriptor in slot 0

    /// False without memory.
    [[nodiscard]] bool Create(uint32_t slotCount);

    /// A tag that no live transfer holds, or kFree when all are taken.
    uint16_t NewTag();
    /// Answers the slot, or -1 when the table is full or the tag is kFree.
    int32_t Allocate(uint16_t tag);
    /// Frees the slots of the tag, and the tag itself.
    void ReleaseOwner(uint16_t tag);
    /// Takes slot 0 for the idle descriptor, whoever held it; false when the table has no memory.
    bool ReserveIdleSlot();

private:
    static constexpr uint32_t kTagCount = kEngineTag;

    CMutex mutex_;
    COwnedArray<uint16_t> slots_;
    COwnedArray<uint8_t> tagsInUse_;
    uint32_t lowWater_ = 0; ///< every slot below it is taken
    uint32_t nextTag_ = 0;
};

} // namespace Corvex
