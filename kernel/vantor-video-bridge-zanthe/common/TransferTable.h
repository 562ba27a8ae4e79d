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

/// How the chain of a listed transfer came out.
enum class ChainResult {
    kBuilt,
    kFailed,        ///< the caller learns the index, and deletes the transfer
    kFailedUnnamed, ///< the caller is not told the index: the transfer goes with its file
};

inline ChainResult BuiltOrFailed(bool built)
{
    return built ? ChainResult::kBuilt : ChainResult::kFailed;
}

/// The transfers of one board by index. Process context.
class CTransferTable {
public:
    /// Lists the transfer that `create()` answers, then lets `build(transfer)` write its chain and answer a
    /// ChainResult. Replies with the index unless the result is kFailedUnnamed; answers 0 only for a
    /// built chain. A transfer whose chain failed stays listed, and can never be started, until it is
    /// deleted or its file is released. An empty answer from `create()` lists nothing.
    template <typename Create, typename Build>
    int32_t CreateTransfer(const Framework::IoRequest& request, Create create, Build build)
    {
        if (!request.HasRoomFor<uint32_t>() || !lock_.AcquireShared())
            return Framework::kRefused;
        const TransferRef transfer = create();
        const int32_t index = transfer ? transfers_.AddEntry(transfer.Get()) : -1;
        ChainResult result = ChainResult::kFailedUnnamed;
        if (index >= 0) {
            result = build(*transfer);
            if (result == ChainResult::kBuilt)
                transfer->MarkComplete();
        }
        lock_.ReleaseShared();
        if (result == ChainResult::kFailedUnnamed)
            return Framework::kRefused;
        request.Reply(index);
        return result == ChainResult::kBuilt ? Framework::kOk : Framework::kRefused;
    }

    /// Serves IOCTL_TQ_DELETE_TRANSFER. Rings still hold the transfer: see CSurfaceRing::TakeDeleted.
    int32_t DeleteTransfer(const Framework::IoRequest& request);
    /// Waits for the transfers that are being built, however long that takes.
    void FreeOwnedBy(uint32_t ownerKey);
    void FreeAll() { transfers_.FreeAll(); }

    /// Looks up `count` 32-bit indexes, which need not be aligned. 0; -12 without memory; -1 unless each
    /// names a complete transfer with a surface and `fallback` names a complete transfer.
    int32_t Collect(const void* indexes, uint32_t count, uint32_t fallback,
                    Framework::COwned<TransferSet>& set) const;

private:
    Framework::CListObject<Transfer, 4096> transfers_;
    Framework::CSharedExclusiveLock lock_;
};

} // namespace Surfaces
