#include "framework/DmaBuffer.h"

#include "framework/Results.h"

namespace Framework {

int32_t CDmaBuffer::AllocatePageTable()
{
    const uint32_t pageCount = OsGetPageCount(address_, sizeBytes_);
    const bool allocated =
        pieces_.Allocate(pageCount, NonPagedPool) && pieceOffsets_.Allocate(pageCount, NonPagedPool);
    return allocated ? kOk : kNoBufferSpace;
}

bool CDmaBuffer::MapPages(OsDmaObject* dma, uint32_t direction)
{
    dma_ = dma;
    direction_ = direction;
    for (uint32_t offset = 0; offset < sizeBytes_; ++mappedCount_) {
        if (mappedCount_ == pieceOffsets_.Count())
            return false;
        OsDmaPiece& piece = pieces_[mappedCount_];
        piece.lengthBytes = sizeBytes_ - offset;
        if (OsMapDmaPage(dma, static_cast<uint8_t*>(address_) + offset, sizeBytes_ - offset,
                         &piece.lengthBytes, &piece.busAddress, description_, mappedCount_) == 0)
            return false;
        pieceOffsets_[mappedCount_] = offset;
        offset += piece.lengthBytes;
    }
    return mappedCount_ != 0;
}

void CDmaBuffer::UnmapPages()
{
    if (mappedCount_ != 0)
        OsUnmapDmaPages(dma_, pieces_.Get(), mappedCount_, description_, &direction_, 0);
    mappedCount_ = 0;
}

void CDmaBuffer::Sync()
{
    for (uint32_t i = 0; i < mappedCount_; ++i)
        OsSyncDma(dma_, pieces_[i].busAddress, pieces_[i].lengthBytes);
}

bool CDmaBuffer::GetBusAddress(uint32_t offset, uint64_t& busAddress, uint32_t& lengthBytes, bool backwards,
                               uint32_t span)
{
    if (mappedCount_ == 0)
        return false;
    int32_t index = FindNearCursor(offset, backwards, span);
    if (index < 0)
        index = FindByHalving(offset);
    cursor_.Store(index);

    const OsDmaPiece& piece = pieces_[index];
    const uint32_t intoPiece = offset - pieceOffsets_[index];
    if (intoPiece >= piece.lengthBytes)
        return false;
    const auto upperHalf = static_cast<uint32_t>(piece.busAddress >> 32);
    if (upperHalf != 0 && !allowAbove4Gb_) {
        OsPrintk("Error: page is above 4GB (0x%08x%08x)\n", upperHalf,
                 static_cast<uint32_t>(piece.busAddress));
        return false;
    }
    busAddress = piece.busAddress + intoPiece;
    lengthBytes = piece.lengthBytes - intoPiece;
    return true;
}

int32_t CDmaBuffer::FindNearCursor(uint32_t offset, bool backwards, uint32_t span) const
{
    const int32_t cursor = cursor_.Load();
    const auto reach = static_cast<int32_t>(Min(span, mappedCount_));
    const int32_t lowest = Max(backwards ? cursor - reach : cursor, 0);
    const int32_t highest = Min<int32_t>(backwards ? cursor + 1 : cursor + reach, mappedCount_ - 1);
    return FindPageBefore(offset, lowest, highest);
}

int32_t CDmaBuffer::FindPageBefore(uint32_t offset, int32_t lowest, int32_t start) const
{
    if (start < lowest || offset >= pieceOffsets_[start] + pieces_[start].lengthBytes)
        return -1;
    for (int32_t index = start; index >= lowest; --index) {
        if (pieceOffsets_[index] <= offset)
            return index;
    }
    return -1;
}

int32_t CDmaBuffer::FindByHalving(uint32_t offset) const
{
    uint32_t low = 0;
    for (uint32_t end = mappedCount_; end - low > 1;) {
        const uint32_t middle = low + (end - low) / 2;
        if (pieceOffsets_[middle] <= offset)
            low = middle;
        else
            end = middle;
    }
    return static_cast<int32_t>(low);
}

UserDmaBuffer::UserDmaBuffer(uint32_t ownerKey, void* userAddress, uint32_t sizeBytes, bool allowAbove4Gb)
    : CDmaBuffer(ownerKey, allowAbove4Gb)
{
    address_ = userAddress;
    sizeBytes_ = sizeBytes;
}

UserDmaBuffer::~UserDmaBuffer()
{
    UnmapPages();
    Unlock();
}

int32_t UserDmaBuffer::Lock()
{
    if (sizeBytes_ == 0)
        return kRefused;
    OsMemoryDescription* description = OsCreateMemoryDescription(address_, sizeBytes_);
    if (!description)
        return kNoBufferSpace;
    if (!OsGetUserPages(description)) {
        OsPrintk("CDmaBuffer::Lock: Cannot lock buffer\n");
        OsFreeMemoryDescription(description);
        return kRefused;
    }
    description_ = description;
    return AllocatePageTable();
}

void UserDmaBuffer::Unlock()
{
    if (!description_)
        return;
    OsPutUserPages(description_);
    OsFreeMemoryDescription(description_);
    description_ = nullptr;
}

KernelDmaBuffer::~KernelDmaBuffer()
{
    UnmapPages();
    if (address_)
        OsUnmapForUser(memory_, address_);
    if (memory_)
        OsFreeLockedMemory(memory_);
}

int32_t KernelDmaBuffer::Create(uint32_t sizeBytes, void** userAddress)
{
    if (const int32_t result = Allocate(sizeBytes); result != kOk)
        return result;
    *userAddress = MapToUser();
    return *userAddress ? AllocatePageTable() : kNoBufferSpace;
}

int32_t KernelDmaBuffer::Allocate(uint32_t sizeBytes)
{
    constexpr uint64_t kHighestAddress = 0xFFFFFFFF;
    if (sizeBytes == 0)
        return kRefused;
    memory_ = OsAllocateLockedMemory(0, kHighestAddress, sizeBytes);
    if (!memory_)
        return kNoBufferSpace;
    sizeBytes_ = sizeBytes;
    return kOk;
}

void* KernelDmaBuffer::MapToUser()
{
    address_ = OsMapForUser(memory_);
    return address_;
}

} // namespace Framework
