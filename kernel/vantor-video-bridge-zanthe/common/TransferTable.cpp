#include "vantor-video-bridge-zanthe/common/TransferTable.h"

using namespace Framework;

namespace Surfaces {

int32_t CTransferTable::DeleteTransfer(const IoRequest& request)
{
    uint32_t index;
    if (!request.Read(index) || !lock_.AcquireExclusive())
        return kRefused;
    const bool deleted = transfers_.FreeEntry(index);
    lock_.ReleaseExclusive();
    return ResultOf(deleted);
}

void CTransferTable::FreeOwnedBy(uint32_t ownerKey)
{
    while (!lock_.AcquireExclusive()) {
    }
    transfers_.FreeOwnedBy(ownerKey);
    lock_.ReleaseExclusive();
}

int32_t CTransferTable::Collect(const void* indexes, uint32_t count, uint32_t fallback,
                                COwned<TransferSet>& set) const
{
    set.Reset(new (NonPagedPool) TransferSet);
    if (!set || !set->positions.Allocate(count, NonPagedPool))
        return kNoMemory;
    for (uint32_t position = 0; position < count; ++position) {
        uint32_t index;
        OsMemCopy(&index, static_cast<const uint8_t*>(indexes) + position * sizeof index, sizeof index);
        TransferRef& transfer = set->positions[position];
        transfer = transfers_.Acquire(index);
        if (!transfer || !transfer->IsComplete() || !transfer->Surface())
            return kRefused;
    }
    set->fallback = transfers_.Acquire(fallback);
    return ResultOf(set->fallback && set->fallback->IsComplete());
}

} // namespace Surfaces
