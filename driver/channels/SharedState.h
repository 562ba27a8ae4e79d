// State that processes share through common memory.
#pragma once

#include "api/os/CommonMemory.h"
#include "api/parameters/DynamicParameterMgr.h"

#include <atomic>
#include <string>

namespace Driver {

/// Starts every block: it tells whether the block has been set up, and names the block's lock.
struct SharedStateBlock {
    /// Takes the common-memory lock, and names the lock of a new block. Without `finish` the caller sets
    /// up the rest of a new block and then calls Finish.
    void Init(bool finish);
    /// Marks the block as set up and releases the common-memory lock.
    void Finish();

    std::string LockName() const;

    uint8_t isInitialised;
    char lockName[32];
};

/// Records which process owns something. Needs no lock.
struct SharedOwner {
    /// True when the record was free, was this process's already, or belonged to one that has died.
    bool Acquire();
    /// Does nothing unless this process is the owner.
    void Release();
    void PurgeIfOwnerDead();
    bool IsOwned() const { return processId != 0; }

    std::atomic<int32_t> processId;
};

constexpr size_t kSurfaceSlotCount = 4096;
constexpr size_t kConnectorResourceCount = 64;

/// What the users of one board share. A family derives from it to add its own part.
struct BoardStateBlock : SharedStateBlock {
    /// By owner rather than as bits, so that the slots of a process that died come back.
    std::array<SharedOwner, kSurfaceSlotCount> surfaceSlots;
    std::array<SharedOwner, kConnectorResourceCount> connectorOwners;
    SharedValues modelValues;
};

/// The block of `id`, as a Block. The first process constructs it, so default member initialisers give
/// the initial values. Null, with a status, on failure.
template <std::derived_from<SharedStateBlock> Block>
CommonMemoryPtr<Block> AttachSharedBlock(uint64_t id, TqStatus& status)
{
    static_assert(std::is_trivially_destructible_v<Block> && !std::is_polymorphic_v<Block>);
    CommonMemoryPtr<Block> block(static_cast<Block*>(CommonMemoryAlloc(sizeof(Block), id, nullptr, &status)));
    if (!block)
        return nullptr;
    const CommonMemoryGuard guard;
    if (!block->isInitialised)
        (new (block.get()) Block())->Init(true);
    return block;
}

} // namespace Driver
