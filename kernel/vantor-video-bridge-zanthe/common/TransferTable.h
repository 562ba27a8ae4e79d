#pragma once

#include "framework/ListObject.h"
#include "framework/SharedExclusiveLock.h"
#include "vantor-video-bridge-zanthe/common/Transfer.h"

namespace Surfaces {

/// The transfers of one start request, held for as long as a ring needs them.
struct TransferSet {
    Framework::COwnedArray<TransferRef> positions;
    TransferRef fallback; ///< takes the frames for which no surface is free
};

/// The transfers of one board by index. Process context.
class CTransferTable {
public:
    /// Lists the TransferRef that `build()` answers, and replies with its index. A transfer gets an index
    /// only when it is complete: an empty answer refuses the request and leaves nothing behind.
    template <typename Build>
    int32_t CreateTransfer(const Framework::IoRequest& request, Build build)
    {
        if (!request.HasRoomFor<uint32_t>() || !lock_.AcquireShared())
            return Framework::kRefused;
        const TransferRef transfer = build();
        const int32_t index = transfer ? transfers_.AddEntry(transfer.Get()) : -1;
        lock_.ReleaseShared();
        return index < 0 ? Framework::kRefused : request.Reply(index);
    }

    /// Serves IOCTL_TQ_DELETE_TRANSFER. Rings still hold the transfer: see CSurfaceRing::TakeDeleted.
    int32_t DeleteTransfer(const Framework::IoRequest& request);
    /// Waits for the transfers that are being built, however long that takes.
    void FreeOwnedBy(uint32_t ownerKey);
    void FreeAll() { transfers_.FreeAll(); }

    /// Looks up `count` 32-bit indexes, which need not be aligned. 0; -12 without memory; -1 unless each
    /// names a transfer with a surface and `fallback` names a transfer.
    int32_t Collect(const void* indexes, uint32_t count, uint32_t fallback,
                    Framework::COwned<TransferSet>& set) const;

private:
    Framework::CListObject<Transfer, 4096> transfers_;
    Framework::CSharedExclusiveLock lock_;
};

} // namespace Surfaces
