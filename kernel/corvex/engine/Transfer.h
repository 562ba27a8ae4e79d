// The descriptor chains of the Corvex boards, on the board or in host pages.
#pragma once

#include "corvex/engine/DescriptorFormat.h"
#include "corvex/engine/DescriptorSlotTable.h"
#include "framework/CommonBuffer.h"
#include "framework/TransferInfo.h"

namespace Corvex {

/// The way into a board's own memory.
class CBoardMemory {
public:
    /// Writes whole words at a board address. With `wait`, returns when the board has them. Process
    /// context.
    virtual bool WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait) = 0;

protected:
    ~CBoardMemory() = default;
};

/// One image's chain. The buffers and the chain live until the last reference goes, so a grabber that
/// still runs on a deleted transfer writes only where it was told to.
class CTransfer : public CTransferInfo {
public:
    /// The chain of a two-field transfer that begins with the other field; -1 for one chain.
    int32_t secondStart = -1;
    uint32_t descriptorCount = 0;
    uint32_t bytesPerLine = 0; ///< of a one-region image; 0 otherwise
    int32_t bufferState = -1;  ///< index of the buffer-state record, or -1

    virtual bool IsInHostMemory() const = 0;

protected:
    CTransfer(uint32_t ownerKey, uint32_t base) : CTransferInfo(ownerKey) { baseAddress = base; }
};

/// Descriptors written one by one into the grabber's part of on-board memory.
class CTransferInfoLocalMemory final : public CTransfer {
public:
    /// `memory` and `slots` must outlive the transfer. Check IsValid.
    CTransferInfoLocalMemory(uint32_t ownerKey, uint32_t base, CBoardMemory& memory,
                             CDescriptorSlotTable& slots);

    bool IsValid() const { return tag_ != CDescriptorSlotTable::kFree; }
    int32_t AllocateDescriptorSlot() override;
    bool WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot) override;
    bool IsInHostMemory() const override { return false; }

protected:
    ~CTransferInfoLocalMemory() override;

private:
    CBoardMemory& memory_;
    CDescriptorSlotTable& slots_;
    uint16_t tag_;
};

/// One record of the chain by which DMA channel 1 copies a host transfer's pages to the board.
struct Dma1ChainRecord {
    uint32_t busAddressLow;
    uint32_t localAddress;
    uint32_t sizeBytes;
    uint32_t link;
    uint32_t busAddressHigh;
    uint32_t unused[3];
};
static_assert(sizeof(Dma1ChainRecord) == 32);

/// Descriptors kept in host pages, which the board copies to itself at each start.
class CTransferInfoHostMemory final : public CTransfer {
public:
    static constexpr uint32_t kDescriptorsPerPage = 4096 / sizeof(DmaDescriptor);
    static constexpr int32_t kFirstIndex = 1;

    /// `dma` must outlive the transfer. Check IsValid.
    CTransferInfoHostMemory(uint32_t ownerKey, uint32_t base, OsDmaObject* dma, uint32_t pageLimit,
                            uint32_t descriptorLimit);

    bool IsValid() const { return static_cast<bool>(pages_); }
    int32_t AllocateDescriptorSlot() override;
    bool WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot) override;
    bool IsInHostMemory() const override { return true; }

    /// Writes one record per page into `chain`, whose bus address is `chainBusAddress`. False when the
    /// records would not fit in `chainBytes`.
    bool BuildChain(void* chain, uint32_t chainBusAddress, uint32_t chainBytes,
                    const DescriptorFormat& format) const;
    uint32_t PageCount() const { return pageCount_; }

protected:
    ~CTransferInfoHostMemory() override;

private:
    struct Page {
        void* address;
        uint64_t busAddress;
    };

    void* AddPage(uint32_t page);

    OsDmaObject* dma_;
    uint32_t pageLimit_;
    uint32_t descriptorLimit_;
    COwnedArray<Page> pages_;
    uint32_t pageCount_ = 0;
};

} // namespace Corvex
