#include "sim/chips/LocalMemory.h"

#include <algorithm>

namespace Sim {

void LocalMemory::Write(uint32_t address, std::span<const uint8_t> data)
{
    while (!data.empty()) {
        const auto [page, isNew] = pages_.try_emplace(address / kPageBytes);
        if (isNew)
            page->second.fill(blank_);
        const size_t count = std::min<size_t>(data.size(), kPageBytes - address % kPageBytes);
        std::copy_n(data.begin(), count, &page->second[address % kPageBytes]);
        data = data.subspan(count);
        address += count;
    }
}

void LocalMemory::Read(uint32_t address, std::span<uint8_t> data) const
{
    while (!data.empty()) {
        const size_t count = std::min<size_t>(data.size(), kPageBytes - address % kPageBytes);
        if (const auto page = pages_.find(address / kPageBytes); page != pages_.end())
            std::copy_n(&page->second[address % kPageBytes], count, data.begin());
        else
            std::fill_n(data.begin(), count, blank_);
        data = data.subspan(count);
        address += count;
    }
}

void LocalMemory::WriteWord(uint32_t address, uint32_t word)
{
    Write(address, {reinterpret_cast<const uint8_t*>(&word), sizeof word});
}

uint32_t LocalMemory::ReadWord(uint32_t address) const
{
    uint32_t word;
    Read(address, {reinterpret_cast<uint8_t*>(&word), sizeof word});
    return word;
}

void LocalMemory::Erase(uint32_t address, uint32_t sizeBytes)
{
    for (uint32_t offset = 0; offset < sizeBytes; offset += kPageBytes)
        pages_.erase((address + offset) / kPageBytes);
}

} // namespace Sim
