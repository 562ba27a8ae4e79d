#include "SurfaceTable.h"

namespace Bt878 {

CSurfaceInfo* SurfaceTable::Find(uint32_t key)
{
    const CSpinLockGuard lock(lock_);
    return records_[key];
}

int32_t SurfaceTable::InitSurface(uint32_t key, BufferState state)
{
    COwned<CSurfaceInfo> fresh(Find(key) == nullptr ? new (NonPagedPool) CSurfaceInfo : nullptr);

    const CSpinLockGuard lock(lock_);
    if (fresh && records_.AddEntry(fresh.Get(), key)) {
        fresh.Detach();
    }
    CSurfaceInfo* record = records_[key];
    if (record == nullptr) {
        return kRefused;
    }
    *record = {.state = state};
    return 0;
}

int32_t SurfaceTable::SetStateIfNotBusy(uint32_t key, BufferState state)
{
    const CSpinLockGuard lock(lock_);
    CSurfaceInfo* record = records_[key];
    if (record == nullptr || record->state == BufferState::Filling) {
        return kRefused;
    }
    record->state = state;
    return 0;
}

bool SurfaceTable::Snapshot(uint32_t key, CSurfaceInfo& copy)
{
    const CSpinLockGuard lock(lock_);
    const CSurfaceInfo* record = records_[key];
    if (record != nullptr) {
        copy = *record;
    }
    return record != nullptr;
}

void SurfaceTable::Describe(CSurfaceInfo& surface, const TransferRequest& transfer, uint32_t fieldsPerImage)
{
    const CSpinLockGuard lock(lock_);
    surface.fieldsPerImage = fieldsPerImage;
    for (uint32_t plane = 0; plane < CSurfaceInfo::kPlaneSlots; ++plane) {
        surface.planeBytes[plane] = 0;
        if (plane < transfer.planeCount) {
            const uint32_t divisor = transfer.planeCount == 1 ? 1 : transfer.verticalDivisors[plane];
            surface.planeBytes[plane] = transfer.pitchBytes[plane] * transfer.height / divisor;
        }
    }
}

} // namespace Bt878
