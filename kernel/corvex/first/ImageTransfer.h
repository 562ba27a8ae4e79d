// The transfers of the first-generation Corvex boards: an image program in on-board descriptor slots
// or in host pages.
#pragma once

#include "corvex/common/Registers.h"
#include "corvex/engine/Transfer.h"
#include "framework/FreeBitmap.h"
#include "framework/LocalMemoryPool.h"

namespace Corvex::FirstGeneration {

/// What the grabber needs of a program besides its chain.
class CImageTransfer : public CTransfer {
public:
    uint32_t lineTail = 0; ///< bytes of each board line behind the stored part

protected:
    explicit CImageTransfer(uint32_t ownerKey) : CTransfer(ownerKey, kBoardMemoryBase) {}
};

/// Descriptors written one by one into slots of the board's pool, taken from the highest free one down,
/// so that a chain is in general not contiguous.
class CTransferInfoLocalMemory final : public CImageTransfer {
public:
    /// `memory` and `pool` must outlive the transfer. Check IsValid.
    CTransferInfoLocalMemory(uint32_t ownerKey, CBoardMemory& memory, CLocalMemoryPool& pool);

    bool IsValid() const { return owned_.IsValid(); }
    int32_t AllocateDescriptorSlot() override;
    bool WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot) override;
    bool IsInHostMemory() const override { return false; }

protected:
    ~CTransferInfoLocalMemory() override;

private:
    CBoardMemory& memory_;
    CLocalMemoryPool& pool_;
    CFreeBitmap owned_;
};

/// One entry of the table by which DMA channel 1 of the bridge copies a host-stored program to the
/// board; entry k describes descriptor page k.
struct HostTableEntry {
    uint32_t busAddress;
    uint32_t localAddress;
    uint32_t sizeBytes;
    uint32_t link;
};
static_assert(sizeof(HostTableEntry) == 16);

/// Descriptors kept in host pages; the board gets a copy of them, at their own indices, at every start.
class CTransferInfoHostMemory final : public CImageTransfer {
public:
    static constexpr uint32_t kEntriesPerPage = 256;

    /// `dma` must outlive the transfer.
    CTransferInfoHostMemory(uint32_t ownerKey, OsDmaObject* dma, uint32_t firstIndex,
                            uint32_t descriptorLimit, uint32_t pageLimit, uint32_t tablePageLimit);

    bool IsValid() const { return pages_ && tables_; }
    int32_t AllocateDescriptorSlot() override;
    bool WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot) override;
    bool IsInHostMemory() const override { return true; }

    /// Where DMA channel 1 starts; 0 before the first descriptor is written.
    uint32_t TableBusAddress() const
    {
        return tableCount_ != 0 ? static_cast<uint32_t>(tables_[0].busAddress) : 0;
    }

protected:
    ~CTransferInfoHostMemory() override;

private:
    struct Page {
        void* address;
        uint64_t busAddress;
    };

    bool AddPage();
    bool AddTablePage();
    HostTableEntry& EntryOf(uint32_t page) const;
    uint32_t EntryBusAddress(uint32_t page) const;

    OsDmaObject* dma_;
    uint32_t descriptorLimit_;
    uint32_t pageLimit_;
    uint32_t tablePageLimit_;
    COwnedArray<Page> pages_;
    COwnedArray<Page> tables_;
    uint32_t pageCount_ = 0;
    uint32_t tableCount_ = 0;
};

} // namespace Corvex::FirstGeneration
