// Image memory that a board writes by DMA.
#pragma once

#include "framework/SharedObject.h"

namespace Framework {

/// Where DMA data can go.
class DmaDestination : public CSharedObject {
public:
    /// Makes what the board wrote visible to the processor. Also in a deferred routine.
    virtual void Sync() = 0;

    /// Gives the bus address of a byte, and how many bytes are contiguous from there. False past the
    /// end, and for a page above 4 GB where that is not allowed. The last two arguments say in which
    /// direction, and within how many pieces, the offset is expected from the previous one.
    virtual bool GetBusAddress(uint32_t offset, uint64_t& busAddress, uint32_t& lengthBytes,
                               bool backwards = false, uint32_t span = 1) = 0;

protected:
    using CSharedObject::CSharedObject;
};

/// A range of a process as pieces that are contiguous on the bus.
class CDmaBuffer : public DmaDestination {
public:
    void Sync() override;
    bool GetBusAddress(uint32_t offset, uint64_t& busAddress, uint32_t& lengthBytes, bool backwards = false,
                       uint32_t span = 1) override;

    /// Call once, after Lock or Create. False when a piece cannot be mapped or the buffer is empty.
    /// `dma` must outlive the buffer.
    bool MapPages(OsDmaObject* dma, uint32_t direction);

    void* Address() const { return address_; }
    uint32_t Size() const { return sizeBytes_; }

protected:
    CDmaBuffer(uint32_t ownerKey, bool allowAbove4Gb)
        : DmaDestination(ownerKey), allowAbove4Gb_(allowAbove4Gb)
    {
    }

    int32_t AllocatePageTable();
    void UnmapPages();

    void* address_ = nullptr;
    uint32_t sizeBytes_ = 0;
    OsMemoryDescription* description_ = nullptr; ///< of a user buffer

private:
    int32_t FindNearCursor(uint32_t offset, bool backwards, uint32_t span) const;
    int32_t FindPageBefore(uint32_t offset, int32_t lowest, int32_t start) const;
    int32_t FindByHalving(uint32_t offset) const;

    COwnedArray<OsDmaPiece> pieces_;
    COwnedArray<uint32_t> pieceOffsets_;
    uint32_t mappedCount_ = 0;
    uint32_t direction_ = 0;
    OsDmaObject* dma_ = nullptr;
    bool allowAbove4Gb_;
    CAtomic<int32_t> cursor_{-1}; ///< the piece last found; only a hint, so builders may share it
};

/// Memory of the calling process.
class UserDmaBuffer : public CDmaBuffer {
public:
    UserDmaBuffer(uint32_t ownerKey, void* userAddress, uint32_t sizeBytes, bool allowAbove4Gb);

    /// Pins the pages. 0; -105 without memory; -1 when the range is empty or cannot be pinned.
    int32_t Lock();

protected:
    ~UserDmaBuffer() override;

private:
    void Unlock();
};

/// Kernel memory below 4 GB, mapped into the calling process.
class KernelDmaBuffer : public CDmaBuffer {
public:
    explicit KernelDmaBuffer(uint32_t ownerKey) : CDmaBuffer(ownerKey, false) {}

    /// 0; -105 without memory; -1 for a size of 0.
    int32_t Create(uint32_t sizeBytes, void** userAddress);

protected:
    ~KernelDmaBuffer() override;

private:
    int32_t Allocate(uint32_t sizeBytes);
    void* MapToUser();

    OsLockedMemory* memory_ = nullptr;
};

} // namespace Framework
