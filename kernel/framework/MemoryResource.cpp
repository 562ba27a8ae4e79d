#include "framework/MemoryResource.h"

#include "framework/Results.h"

namespace Framework {

int32_t CMemoryResource::Map(uint64_t physicalAddress, uint32_t lengthBytes)
{
    Unmap();
    address_ = static_cast<uint8_t*>(OsMapUncachedIoSpace(physicalAddress, lengthBytes));
    if (!address_)
        return kRefused;
    lengthBytes_ = lengthBytes;
    return kOk;
}

void CMemoryResource::Unmap()
{
    if (address_)
        OsUnmapUncachedIoSpace(address_, lengthBytes_);
    address_ = nullptr;
    lengthBytes_ = 0;
}

void CopyToRegisters(const void* words, const CMemoryResource& resource, Register port, uint32_t wordCount)
{
    const auto* bytes = static_cast<const uint8_t*>(words);
    for (uint32_t i = 0; i < wordCount; ++i, bytes += sizeof(uint32_t)) {
        uint32_t word;
        __builtin_memcpy(&word, bytes, sizeof word);
        resource.Write(port, word);
    }
}

} // namespace Framework
