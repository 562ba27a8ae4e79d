// The OS layer: memory that boards reach by DMA.
#include "sim/os/Services.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Sim;

struct OsDmaObject {};

struct OsMemoryDescription {
    uint8_t* address;
    uint32_t sizeBytes;
    std::unique_ptr<Sim::PinnedRange> pin; ///< null while not pinned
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

/// Whether the process may write every byte of the range, as a kernel asks before it pins pages for a
/// device to write into: a page that is not mapped, or that may only be read, is refused.
bool IsWritableInProcess(const uint8_t* address, uint32_t sizeBytes)
{
    if (!address)
        return false;
    auto position = reinterpret_cast<uintptr_t>(address);
    const uintptr_t end = position + sizeBytes;
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    // The mappings come in the order of their addresses.
    char* line = nullptr;
    size_t capacity = 0;
    while (position < end && getline(&line, &capacity, maps) > 0) {
        uintptr_t low = 0, high = 0;
        char permissions[5] = "";
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &low, &high, permissions) != 3 ||
            high <= position)
            continue;
        if (low > position || permissions[1] != 'w')
            break;
        position = high;
    }
    std::free(line);
    std::fclose(maps);
    return position >= end;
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
    if (!IsWritableInProcess(description->address, description->sizeBytes))
        return false;
    description->pin = TheDmaSpace().Pin(description->address, description->sizeBytes,
                                         !Machine::Current().Faults().userPagesUnpinnable);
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
    // Pinned pages stay the board's to write into, whatever the process later does to its mapping.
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
