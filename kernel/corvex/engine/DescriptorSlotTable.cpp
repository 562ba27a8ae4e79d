#include "corvex/engine/DescriptorSlotTable.h"

namespace Corvex {

bool CDescriptorSlotTable::Create(uint32_t slotCount)
{
    if (!slots_.Allocate(slotCount, PagedPool) || !tagsInUse_.Allocate(kTagCount, PagedPool))
        return false;
    for (uint32_t slot = 0; slot < slotCount; ++slot)
        slots_[slot] = kFree;
    return true;
}

uint16_t CDescriptorSlotTable::NewTag()
{
    CGuard guard(mutex_);
    if (!tagsInUse_)
        return kFree;
    for (uint32_t tried = 0; tried < kTagCount; ++tried) {
        const uint32_t tag = Exchange(nextTag_, (nextTag_ + 1) % kTagCount);
        if (!tagsInUse_[tag]) {
            tagsInUse_[tag] = 1;
            return static_cast<uint16_t>(tag);
        }
    }
    return kFree;
}

int32_t CDescriptorSlotTable::Allocate(uint16_t tag)
{
    CGuard guard(mutex_);
    if (tag == kFree)
        return -1;
    for (uint32_t slot = lowWater_; slot < slots_.Count(); ++slot) {
        if (slots_[slot] == kFree) {
            slots_[slot] = tag;
            if (slot == lowWater_)
                ++lowWater_;
            return static_cast<int32_t>(slot);
        }
    }
    return -1;
}

void CDescriptorSlotTable::ReleaseOwner(uint16_t tag)
{
    CGuard guard(mutex_);
    if (tag == kFree)
        return;
    for (uint32_t slot = 0; slot < slots_.Count(); ++slot) {
        if (slots_[slot] == tag) {
            slots_[slot] = kFree;
            lowWater_ = Min(lowWater_, slot);
        }
    }
    if (tag < kTagCount && tagsInUse_)
        tagsInUse_[tag] = 0;
}

bool CDescriptorSlotTable::ReserveIdleSlot()
{
    CGuard guard(mutex_);
    if (!slots_)
        return false;
    slots_[0] = kEngineTag;
    if (lowWater_ == 0)
        lowWater_ = 1;
    return true;
}

} // namespace Corvex
