#pragma once

#include "framework/FreeBitmap.h"
#include "framework/Locks.h"

namespace Framework {

/// The 16-byte descriptor slots of a board's own memory. Slot 0 holds the idle descriptor and is never
/// handed out. Process context.
class CLocalMemoryPool {
public:
    explicit CLocalMemoryPool(uint32_t slotCount) : slotCount_(slotCount), slots_(slotCount, PagedPool)
    {
        slots_.ClaimBit(0);
    }

    bool IsValid() const { return slots_.IsValid(); }
    /// The size that an owner's bitmap needs.
    uint32_t SlotCount() const { return slotCount_; }

    /// Both answer the (first) slot, or -1.
    int32_t AllocateSlot(CFreeBitmap& owner)
    {
        CGuard guard(mutex_);
        return slots_.AllocateBit(&owner);
    }
    int32_t AllocateSlots(CFreeBitmap& owner, uint32_t count)
    {
        CGuard guard(mutex_);
        return slots_.AllocateRange(&owner, count);
    }

    /// Call once for each owner.
    void ReleaseSlots(const CFreeBitmap& owner)
    {
        CGuard guard(mutex_);
        slots_.ReleaseBits(&owner);
    }

private:
    uint32_t slotCount_;
    CMutex mutex_;
    CFreeBitmap slots_;
};

} // namespace Framework
