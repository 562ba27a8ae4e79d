// The OS layer: memory that boards reach by DMA.
#include "sim/os/Services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Sim;

struct OsDmaObject {};

struct OsMemoryDescription {
    uint8_t* address;
    uint32_t sizeBytes;
    std::unique_ptr<Sim::UserRange> pin; ///< null while not pinned
};

struct OsLockedMemory {
    void* pages;
};

namespace {

DmaSpace& TheDmaSpace()
{
    return Machine::Current().Dma();
}

void* AllocatePages(uint32_t sizeBytes, int fill)
{
    void* pages = nullptr;
    if (sizeBytes == 0 || sizeBytes > DmaSpace::kMaxBufferBytes || AllocationFails() ||
        posix_memalign(&pages, kOsPageSize, sizeBytes) != 0)
        return nullptr;
    return std::memset(pages, fill, sizeBytes);
}

} // namespace

OsDmaObject* OsCreateDmaObject(OsPciDevice*, bool, uint32_t maxLengthBytes, uint32_t* mapRegisterCount)
{
    if (AllocationFails())
        return nullptr;
    if (mapRegisterCount)
        *mapRegisterCount = maxLengthBytes / kOsPageSize + 1;
    return Track(new OsDmaObject, "DMA object");
}

void OsDeleteDmaObject(OsDmaObject* dma)
{
    (void)IsProcessContext("OsDeleteDmaObject");
    Destroy(dma, "DMA object");
}

void* OsAllocateCommonBuffer(uint64_t* busAddress, uint32_t sizeBytes, OsDmaObject*)
{
    constexpr int kPoison = 0xA5;
    void* pages = AllocatePages(sizeBytes, kPoison);
    *busAddress = pages ? TheDmaSpace().MapContiguous(pages, sizeBytes) : 0;
    if (*busAddress == 0) {
        std::free(pages);
        return nullptr;
    }
    return Track(pages, "common buffer");
}

void OsFreeCommonBuffer(void* address, uint64_t busAddress, uint32_t sizeBytes, OsDmaObject*)
{
    // Freed all the same, so that the fault is reported once and leaves nothing behind.
    (void)IsProcessContext("OsFreeCommonBuffer");
    if (!TheLedger().Remove(address, "common buffer"))
        return;
    TheDmaSpace().Unmap(busAddress, sizeBytes);
    std::free(address);
}

OsMemoryDescription* OsCreateMemoryDescription(void* userAddress, uint32_t sizeBytes)
{
    if (AllocationFails())
        return nullptr;
    return Track(new OsMemoryDescription{static_cast<uint8_t*>(userAddress), sizeBytes, nullptr},
                 "memory description");
}

void OsFreeMemoryDescription(OsMemoryDescription* description)
{
    Destroy(description, "memory description");
}

bool OsGetUserPages(OsMemoryDescription* description)
{
    // As a kernel does before it pins pages for a device to write into, a range with a page that is not
    // mapped, or that may only be read, is refused.
    if (!ProcessMemory::IsWritable(description->address, description->sizeBytes))
        return false;
    description->pin = TheDmaSpace().Pin(description->address, description->sizeBytes);
    TheLedger().Add(description, "pinned range");
    return true;
}

void OsPutUserPages(OsMemoryDescription* description)
{
    TheLedger().Remove(description, "pinned range");
    TheDmaSpace().Unpin(std::move(description->pin));
}

uint32_t OsGetPageCount(const void* address, uint32_t sizeBytes)
{
    const uint64_t intoPage = reinterpret_cast<uintptr_t>(address) % kOsPageSize;
    return sizeBytes == 0 ? 0 : (intoPage + sizeBytes + kOsPageSize - 1) / kOsPageSize;
}

uint64_t OsMapDmaPage(OsDmaObject* dma, void* position, uint32_t remainingBytes, uint32_t* lengthBytes,
                      uint64_t* busAddress, OsMemoryDescription* description, uint32_t pieceIndex)
{
    *busAddress = 0;
    if (!dma || remainingBytes == 0 || (description && !description->pin)) {
        Fail("OsMapDmaPage needs a DMA object and pinned bytes");
        return 0;
    }
    // The second piece is the one that can fail, which leaves a part of the range to be unmapped.
    if (pieceIndex == 1 && AllocationFails())
        return 0;
    const uint32_t toPageEnd = kOsPageSize - reinterpret_cast<uintptr_t>(position) % kOsPageSize;
    *lengthBytes = std::min(remainingBytes, toPageEnd);
    const bool above4Gb = description && Machine::Current().Faults().userPagesAbove4Gb;
    *busAddress = TheDmaSpace().MapScattered(position, *lengthBytes, above4Gb,
                                             description ? description->pin.get() : nullptr);
    return *busAddress;
}

void OsUnmapDmaPages(OsDmaObject*, const OsDmaPiece* pieces, uint32_t pieceCount, OsMemoryDescription*,
                     const uint32_t*, uint32_t)
{
    (void)IsProcessContext("OsUnmapDmaPages");
    for (uint32_t i = 0; i < pieceCount; ++i)
        TheDmaSpace().Unmap(pieces[i].busAddress, pieces[i].lengthBytes);
}

void OsSyncDma(OsDmaObject*, uint64_t busAddress, uint32_t lengthBytes)
{
    if (!TheDmaSpace().IsMapped(busAddress, lengthBytes))
        Fail("OsSyncDma on unmapped bus address 0x%llx", static_cast<unsigned long long>(busAddress));
}

OsLockedMemory* OsAllocateLockedMemory(uint64_t, uint64_t, uint32_t sizeBytes)
{
    void* pages = AllocatePages(sizeBytes, 0);
    return pages ? Track(new OsLockedMemory{pages}, "locked memory") : nullptr;
}

void OsFreeLockedMemory(OsLockedMemory* memory)
{
    if (!TheLedger().Remove(memory, "locked memory"))
        return;
    std::free(memory->pages);
    delete memory;
}

void* OsMapForUser(OsLockedMemory* memory)
{
    return AllocationFails() ? nullptr : Track(memory->pages, "user mapping");
}

void OsUnmapForUser(OsLockedMemory*, void* userAddress)
{
    TheLedger().Remove(userAddress, "user mapping");
}
