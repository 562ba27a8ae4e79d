// Transfers whose descriptors live in the board's own memory.
#pragma once

#include "framework/LocalMemory.h"
#include "framework/LocalMemoryPool.h"
#include "framework/SurfaceSlot.h"

namespace Surfaces {

using Framework::DmaDescriptor;

/// One DMA engine's descriptor slots. It must outlive the transfers in it.
struct DescriptorMemory {
    Framework::CLocalMemoryPool& pool;
    CLocalMemoryWriter& writer;
    uint32_t baseAddress; ///< of slot 0, as the board sees it
};

/// Gives its slots back when its last user lets go of it.
class CTransferInfoLocalMemory : public Framework::CTransferInfo {
public:
    /// `surface` is null for a transfer that throws its frames away. Empty when there is no memory.
    static Framework::CRef<CTransferInfoLocalMemory> Create(uint32_t ownerKey, const DescriptorMemory& memory,
                                                            SurfaceSlot* surface);

    int32_t AllocateDescriptorSlot() override { return AllocateDescriptorSlots(1); }
    /// Consecutive slots; answers the first, or -1.
    int32_t AllocateDescriptorSlots(uint32_t count);
    bool WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot) override;

    uint32_t AddressOf(int32_t slot) const { return baseAddress + slot * uint32_t{sizeof(DmaDescriptor)}; }
    SurfaceSlot* Surface() const { return surface_; }

    /// True once its index is gone. A grabber that is running with it may still be using it.
    bool IsDeleted() const { return isDeleted_.Load(); }
    void OnUnlisted() override { isDeleted_.Store(true); }

    /// True once its whole chain is written. Only such a transfer may be started: the slots of a chain
    /// that failed part way may still hold the descriptors of a transfer that is gone.
    bool IsComplete() const { return isComplete_.Load(); }
    void MarkComplete() { isComplete_.Store(true); }

    /// What a frame stores in each plane. A family that reports only the total keeps it in the first.
    uint32_t planeBytes[kMaxPlanes] = {};
    /// The same surface's chain on a board's second DMA engine, which lives as long as this one.
    Framework::CRef<CTransferInfoLocalMemory> twin;

private:
    CTransferInfoLocalMemory(uint32_t ownerKey, const DescriptorMemory& memory, SurfaceSlot* surface);
    ~CTransferInfoLocalMemory() override { pool_.ReleaseSlots(ownedSlots_); }

    Framework::CLocalMemoryPool& pool_;
    CLocalMemoryWriter& writer_;
    SurfaceSlot* surface_;
    Framework::CFreeBitmap ownedSlots_;
    Framework::CAtomic<bool> isDeleted_;
    Framework::CAtomic<bool> isComplete_;
};

using Transfer = CTransferInfoLocalMemory;
using TransferRef = Framework::CRef<Transfer>;

/// Links descriptors one after another. Each is written once its successor has a slot.
class CDescriptorChain {
public:
    explicit CDescriptorChain(Transfer& transfer) : transfer_(transfer) {}

    /// False when descriptor memory is full or the board does not answer.
    [[nodiscard]] bool Append(uint32_t busAddress, uint32_t localWord, uint32_t lengthWord);
    /// Marks the last descriptor and gives it `endLink` as its successor. False also for an empty chain.
    [[nodiscard]] bool Finish(uint32_t endLink);

    /// Part of every link: the engine moves the data towards the host.
    static constexpr uint32_t kToHost = 8;

private:
    bool WritePending(uint32_t link);

    Transfer& transfer_;
    DmaDescriptor pending_{};
    int32_t pendingSlot_ = -1;
};

} // namespace Surfaces
