#pragma once

#include "CAdvListObject.h"
#include "CardRegistry.h"
#include "framework/DmaBuffer.h"

namespace Bt878 {

/// The DMA buffers of all processes, and the requests that manage them. A buffer that leaves the table
/// lives on while a program names it. Process context.
class BufferTable {
public:
    explicit BufferTable(const CardRegistry& cards) : cards_(cards) {}
    /// No program may be left.
    ~BufferTable();

    int32_t LockUserBuffer(const IoRequest& request);
    int32_t AllocateKernelBuffer(const IoRequest& request);
    int32_t FreeBuffer(const IoRequest& request);
    void FreeOwnedBy(uint32_t owner);

    /// Empty for an unknown index.
    CRef<CDmaBuffer> Find(uint32_t index);

private:
    /// Maps the buffer's pages and lists it. Answers its index, -1 when it cannot be mapped, or `noRoom`.
    int32_t AddBuffer(CDmaBuffer& buffer, int32_t noRoom);
    OsDmaObject* DmaOfFirstCard();

    const CardRegistry& cards_;
    CSemaphore semaphore_;
    CAdvListObject<CDmaBuffer> buffers_; ///< holds one reference to each
    /// By card slot. The table's own, because a buffer may outlive the card that it was mapped through.
    OsDmaObject* dma_[CardRegistry::kCapacity] = {};
};

} // namespace Bt878
