#include "corvex/engine/Transfer.h"

namespace Corvex {

CTransferInfoLocalMemory::CTransferInfoLocalMemory(uint32_t ownerKey, uint32_t base, CBoardMemory& memory,
                                                   CDescriptorSlotTable& slots)
    : CTransfer(ownerKey, base), memory_(memory), slots_(slots), tag_(slots.NewTag())
{
}

CTransferInfoLocalMemory::~CTransferInfoLocalMemory()
{
    slots_.ReleaseOwner(tag_);
}

int32_t CTransferInfoLocalMemory::AllocateDescriptorSlot()
{
    const int32_t slot = slots_.Allocate(tag_);
    if (slot < 0)
        return -1;
    if (firstSlot < 0)
        firstSlot = slot;
    ++descriptorCount;
    return slot;
}

bool CTransferInfoLocalMemory::WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot)
{
    return memory_.WriteBoardMemory(baseAddress + 16 * static_cast<uint32_t>(slot), &descriptor,
                                    sizeof descriptor, true);
}

CTransferInfoHostMemory::CTransferInfoHostMemory(uint32_t ownerKey, uint32_t base, OsDmaObject* dma,
                                                 uint32_t pageLimit, uint32_t descriptorLimit)
    : CTransfer(ownerKey, base), dma_(dma), pageLimit_(pageLimit), descriptorLimit_(descriptorLimit)
{
    firstSlot = kFirstIndex;
    (void)pages_.Allocate(pageLimit, PagedPool);
}

CTransferInfoHostMemory::~CTransferInfoHostMemory()
{
    for (uint32_t page = 0; page < pageCount_; ++page)
        OsFreeCommonBuffer(pages_[page].address, pages_[page].busAddress, kOsPageSize, dma_);
}

int32_t CTransferInfoHostMemory::AllocateDescriptorSlot()
{
    if (descriptorCount >= descriptorLimit_)
        return -1;
    return kFirstIndex + static_cast<int32_t>(descriptorCount++);
}

bool CTransferInfoHostMemory::WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot)
{
    const uint32_t position = static_cast<uint32_t>(slot - kFirstIndex);
    if (slot < kFirstIndex || position >= descriptorCount)
        return false;
    const uint32_t page = position / kDescriptorsPerPage;
    void* address = page < pageCount_ ? pages_[page].address : AddPage(page);
    if (!address)
        return false;
    OsMemCopy(static_cast<DmaDescriptor*>(address) + position % kDescriptorsPerPage, &descriptor,
              sizeof descriptor);
    return true;
}

void* CTransferInfoHostMemory::AddPage(uint32_t page)
{
    // Descriptors are written in order, so a missing page is always the next one.
    if (page != pageCount_ || pageCount_ >= pageLimit_ || !pages_)
        return nullptr;
    uint64_t busAddress = 0;
    void* address = OsAllocateCommonBuffer(&busAddress, kOsPageSize, dma_);
    if (!address)
        return nullptr;
    pages_[pageCount_++] = {address, busAddress};
    return address;
}

bool CTransferInfoHostMemory::BuildChain(void* chain, uint32_t chainBusAddress, uint32_t chainBytes,
                                         const DescriptorFormat& format) const
{
    constexpr uint32_t kEndOfChain = 2;
    if (uint64_t{pageCount_} * sizeof(Dma1ChainRecord) > chainBytes)
        return false;
    auto* records = static_cast<Dma1ChainRecord*>(chain);
    for (uint32_t page = 0; page < pageCount_; ++page) {
        const bool isLast = page + 1 == pageCount_;
        const uint32_t inLastPage = descriptorCount % kDescriptorsPerPage;
        Dma1ChainRecord& record = records[page];
        record.busAddressLow = static_cast<uint32_t>(pages_[page].busAddress);
        record.localAddress = format.base;
        record.sizeBytes = isLast && inLastPage != 0 ? inLastPage * sizeof(DmaDescriptor) : kOsPageSize;
        record.link = (chainBusAddress + static_cast<uint32_t>(sizeof(Dma1ChainRecord)) * (page + 1)) |
                      format.chainLinkFlag | (isLast ? kEndOfChain : 0);
        record.busAddressHigh = static_cast<uint32_t>(pages_[page].busAddress >> 32);
    }
    return true;
}

} // namespace Corvex
