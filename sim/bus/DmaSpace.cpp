#include "sim/bus/DmaSpace.h"

#include "Os.h"
#include "sim/Failure.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Sim {
namespace {

// In pages. Both areas avoid 0x40000000, where the boards see their own memory.
constexpr uint64_t kContiguousFirst = 0x10000;
constexpr uint64_t kContiguousCount = 0x30000;
constexpr uint64_t kScatteredFirst = 0x60000;
constexpr uint64_t kScatteredCount = 0x80000;
constexpr uint64_t kAbove4Gb = 0x300000;

/// Odd, so that its multiples visit every page of the area once.
constexpr uint64_t kScatterStride = 0x4F1B5;

bool IsWord(const uint8_t* bytes, size_t count)
{
    return count == sizeof(uint32_t) && reinterpret_cast<uintptr_t>(bytes) % sizeof(uint32_t) == 0;
}

std::atomic_ref<uint32_t> WordAt(uint8_t* bytes)
{
    return std::atomic_ref(*reinterpret_cast<uint32_t*>(bytes));
}

bool Check(bool isMapped, const char* access, uint64_t busAddress, size_t sizeBytes)
{
    if (!isMapped)
        Fail("DMA %s of %zu bytes at 0x%llx leaves mapped memory", access, sizeBytes,
             static_cast<unsigned long long>(busAddress));
    return isMapped;
}

} // namespace

template <typename Visit>
bool DmaSpace::ForEachRun(uint64_t busAddress, size_t sizeBytes, Visit visit) const
{
    const std::lock_guard lock(mutex_);
    for (size_t done = 0; done < sizeBytes;) {
        const auto found = pages_.find((busAddress + done) / kOsPageSize);
        const uint32_t offset = (busAddress + done) % kOsPageSize;
        if (found == pages_.end() || offset < found->second.begin || offset >= found->second.end)
            return false;
        const Page& page = found->second;
        const size_t count = std::min<size_t>(sizeBytes - done, page.end - offset);
        visit(page.first + (offset - page.begin), done, count);
        done += count;
    }
    return true;
}

uint64_t DmaSpace::MapContiguous(void* pages, uint32_t sizeBytes)
{
    const std::lock_guard lock(mutex_);
    const uint64_t pageCount = OsGetPageCount(pages, sizeBytes);
    const uint64_t withGuard = pageCount + 1;
    for (uint64_t tries = 0; tries < kContiguousCount; ++tries, ++nextContiguous_) {
        if (nextContiguous_ + withGuard > kContiguousCount)
            nextContiguous_ = 0;
        const uint64_t first = kContiguousFirst + nextContiguous_;
        if (!IsFree(first, withGuard))
            continue;
        for (uint32_t offset = 0; offset < sizeBytes; offset += kOsPageSize)
            pages_[first + offset / kOsPageSize] = {static_cast<uint8_t*>(pages) + offset, 0,
                                                    std::min(kOsPageSize, sizeBytes - offset)};
        nextContiguous_ += withGuard;
        return first * kOsPageSize;
    }
    return 0;
}

uint64_t DmaSpace::MapScattered(void* position, uint32_t sizeBytes, bool above4Gb)
{
    const std::lock_guard lock(mutex_);
    const uint32_t begin = reinterpret_cast<uintptr_t>(position) % kOsPageSize;
    for (uint64_t tries = 0; tries < kScatteredCount; ++tries) {
        const uint64_t page = kScatteredFirst + (above4Gb ? kAbove4Gb : 0) +
                              ++scatteredCount_ * kScatterStride % kScatteredCount;
        if (pages_.try_emplace(page, Page{static_cast<uint8_t*>(position), begin, begin + sizeBytes}).second)
            return page * kOsPageSize + begin;
    }
    return 0;
}

void DmaSpace::Unmap(uint64_t busAddress, uint32_t sizeBytes)
{
    const std::lock_guard lock(mutex_);
    for (uint64_t page = busAddress / kOsPageSize; page * kOsPageSize < busAddress + sizeBytes; ++page) {
        if (pages_.erase(page) == 0)
            Fail("bus address 0x%llx is unmapped twice", static_cast<unsigned long long>(busAddress));
    }
}

bool DmaSpace::IsMapped(uint64_t busAddress, uint32_t sizeBytes) const
{
    return ForEachRun(busAddress, sizeBytes, [](uint8_t*, size_t, size_t) {});
}

size_t DmaSpace::MappedPageCount() const
{
    const std::lock_guard lock(mutex_);
    return pages_.size();
}

bool DmaSpace::CoversHost(const void* first, size_t sizeBytes) const
{
    std::vector<std::pair<const uint8_t*, const uint8_t*>> runs;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [number, page] : pages_)
            runs.emplace_back(page.first, page.first + (page.end - page.begin));
    }
    std::ranges::sort(runs);
    const auto* next = static_cast<const uint8_t*>(first);
    const uint8_t* const end = next + sizeBytes;
    for (const auto& [runFirst, runEnd] : runs) {
        if (next >= end || runFirst > next)
            break;
        next = std::max(next, runEnd);
    }
    return next >= end;
}

bool DmaSpace::Write(uint64_t busAddress, std::span<const uint8_t> data)
{
    const bool isMapped =
        ForEachRun(busAddress, data.size(), [data](uint8_t* host, size_t done, size_t count) {
            if (IsWord(host, count)) {
                uint32_t word;
                std::memcpy(&word, &data[done], sizeof word);
                WordAt(host).store(word);
            } else {
                std::memcpy(host, &data[done], count);
            }
        });
    return Check(isMapped, "write", busAddress, data.size());
}

bool DmaSpace::Read(uint64_t busAddress, std::span<uint8_t> data) const
{
    const bool isMapped =
        ForEachRun(busAddress, data.size(), [data](uint8_t* host, size_t done, size_t count) {
            if (IsWord(host, count)) {
                const uint32_t word = WordAt(host).load();
                std::memcpy(&data[done], &word, sizeof word);
            } else {
                std::memcpy(&data[done], host, count);
            }
        });
    return Check(isMapped, "read", busAddress, data.size());
}

bool DmaSpace::IsFree(uint64_t firstPage, uint64_t pageCount) const
{
    for (uint64_t page = firstPage; page < firstPage + pageCount; ++page) {
        if (pages_.contains(page))
            return false;
    }
    return true;
}

} // namespace Sim
