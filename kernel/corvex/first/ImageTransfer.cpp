#include "corvex/first/ImageTransfer.h"

#include "corvex/first/FirstRegisters.h"

namespace Corvex::FirstGeneration {

CTransferInfoLocalMemory::CTransferInfoLocalMemory(uint32_t ownerKey, CBoardMemory& memory,
                                                   CLocalMemoryPool& pool)
    : CImageTransfer(ownerKey), memory_(memory), pool_(pool), owned_(pool.SlotCount(), PagedPool)
{
}

CTransferInfoLocalMemory::~CTransferInfoLocalMemory()
{
    if (owned_.IsValid())
        pool_.ReleaseSlots(owned_);
}

int32_t CTransferInfoLocalMemory::AllocateDescriptorSlot()
{
    const int32_t slot = pool_.AllocateSlot(owned_);
    if (slot < 0)
        return -1;
    if (firstSlot < 0)
        firstSlot = slot;
    ++descriptorCount;
    return slot;
}

bool CTransferInfoLocalMemory::WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot)
{
    return memory_.WriteBoardMemory(DescriptorAddress(static_cast<uint32_t>(slot)), &descriptor,
                                    sizeof descriptor, true);
}

CTransferInfoHostMemory::CTransferInfoHostMemory(uint32_t ownerKey, OsDmaObject* dma, uint32_t firstIndex,
                                                 uint32_t descriptorLimit, uint32_t pageLimit,
                                                 uint32_t tablePageLimit)
    : CImageTransfer(ownerKey),
      dma_(dma),
      descriptorLimit_(descriptorLimit),
      pageLimit_(pageLimit),
      tablePageLimit_(tablePageLimit)
{
    firstSlot = static_cast<int32_t>(firstIndex);
    (void)pages_.Allocate(pageLimit, PagedPool);
    (void)tables_.Allocate(tablePageLimit, PagedPool);
}

CTransferInfoHostMemory::~CTransferInfoHostMemory()
{
    for (uint32_t i = 0; i < pageCount_; ++i)
        OsFreeCommonBuffer(pages_[i].address, pages_[i].busAddress, kOsPageSize, dma_);
    for (uint32_t i = 0; i < tableCount_; ++i)
        OsFreeCommonBuffer(tables_[i].address, tables_[i].busAddress, kOsPageSize, dma_);
}

int32_t CTransferInfoHostMemory::AllocateDescriptorSlot()
{
    if (descriptorCount >= descriptorLimit_)
        return -1;
    return firstSlot + static_cast<int32_t>(descriptorCount++);
}

bool CTransferInfoHostMemory::WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot)
{
    const uint32_t d = static_cast<uint32_t>(slot - firstSlot);
    if (slot < firstSlot || d >= descriptorCount || !IsValid())
        return false;
    const uint32_t page = d / kEntriesPerPage;
    // Descriptors are written in order, so a missing page is always the next one.
    while (page >= pageCount_) {
        if (!AddPage())
            return false;
    }
    const uint32_t entry = d % kEntriesPerPage;
    OsMemCopy(static_cast<DmaDescriptor*>(pages_[page].address) + entry, &descriptor, sizeof descriptor);
    HostTableEntry& table = EntryOf(page);
    table.sizeBytes = Max<uint32_t>(table.sizeBytes, 16 * (entry + 1));
    return true;
}

HostTableEntry& CTransferInfoHostMemory::EntryOf(uint32_t page) const
{
    return static_cast<HostTableEntry*>(tables_[page / kEntriesPerPage].address)[page % kEntriesPerPage];
}

uint32_t CTransferInfoHostMemory::EntryBusAddress(uint32_t page) const
{
    return static_cast<uint32_t>(tables_[page / kEntriesPerPage].busAddress) + 16 * (page % kEntriesPerPage);
}

bool CTransferInfoHostMemory::AddTablePage()
{
    if (tableCount_ >= tablePageLimit_)
        return false;
    uint64_t busAddress = 0;
    void* address = OsAllocateCommonBuffer(&busAddress, kOsPageSize, dma_);
    if (!address)
        return false;
    OsMemSet(address, 0, kOsPageSize);
    if (tableCount_ != 0) {
        HostTableEntry& last =
            static_cast<HostTableEntry*>(tables_[tableCount_ - 1].address)[kEntriesPerPage - 1];
        last.link = static_cast<uint32_t>(busAddress) | kPciSpace | (last.link & kEndOfChain);
    }
    tables_[tableCount_++] = {address, busAddress};
    return true;
}

bool CTransferInfoHostMemory::AddPage()
{
    if (pageCount_ >= pageLimit_)
        return false;
    if (pageCount_ / kEntriesPerPage >= tableCount_ && !AddTablePage())
        return false;
    uint64_t busAddress = 0;
    void* address = OsAllocateCommonBuffer(&busAddress, kOsPageSize, dma_);
    if (!address)
        return false;
    if (pageCount_ != 0)
        EntryOf(pageCount_ - 1).link &= ~kEndOfChain;
    pages_[pageCount_] = {address, busAddress};
    // The link of the last entry of a table page is set when the next table page comes.
    const bool endsTablePage = (pageCount_ + 1) % kEntriesPerPage == 0;
    const uint32_t next = endsTablePage ? 0 : EntryBusAddress(pageCount_) + 16;
    EntryOf(pageCount_) = {static_cast<uint32_t>(busAddress), kBoardMemoryBase, 0,
                           next | kPciSpace | kEndOfChain};
    ++pageCount_;
    return true;
}

} // namespace Corvex::FirstGeneration
