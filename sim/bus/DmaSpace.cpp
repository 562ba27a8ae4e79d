#include "sim/bus/DmaSpace.h"

#include "Os.h"
#include "sim/Failure.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_read_range(void* address, unsigned long sizeBytes);
extern "C" void __tsan_write_range(void* address, unsigned long sizeBytes);
#endif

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

/// Each write into the process's memory costs a system call that touches every page again, several times
/// what a copy of the bytes costs; gathered, a 4 MiB frame goes in four.
constexpr size_t kMaxGatheredBytes = 1 << 20;

thread_local int gatheringDepth = 0;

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
        visit(page, page.first + (offset - page.begin), done, count);
        done += count;
    }
    return true;
}

std::unique_ptr<UserRange> DmaSpace::Pin(uint8_t* first, uint32_t sizeBytes)
{
    return std::make_unique<UserRange>(UserRange{first, sizeBytes});
}

void DmaSpace::Unpin(std::unique_ptr<UserRange> range)
{
    const std::lock_guard lock(mutex_);
    if (gathered_.userRange == range.get())
        WriteGathered();
    range.reset();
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
                                                    std::min(kOsPageSize, sizeBytes - offset), nullptr};
        nextContiguous_ += withGuard;
        return first * kOsPageSize;
    }
    return 0;
}

uint64_t DmaSpace::MapScattered(void* position, uint32_t sizeBytes, bool above4Gb, const UserRange* userRange)
{
    const std::lock_guard lock(mutex_);
    const uint32_t begin = reinterpret_cast<uintptr_t>(position) % kOsPageSize;
    for (uint64_t tries = 0; tries < kScatteredCount; ++tries) {
        const uint64_t page = kScatteredFirst + (above4Gb ? kAbove4Gb : 0) +
                              ++scatteredCount_ * kScatterStride % kScatteredCount;
        if (pages_
                .try_emplace(page, Page{static_cast<uint8_t*>(position), begin, begin + sizeBytes, userRange})
                .second)
            return page * kOsPageSize + begin;
    }
    return 0;
}

void DmaSpace::Unmap(uint64_t busAddress, uint32_t sizeBytes)
{
    const std::lock_guard lock(mutex_);
    WriteGathered();
    for (uint64_t page = busAddress / kOsPageSize; page * kOsPageSize < busAddress + sizeBytes; ++page) {
        const auto found = pages_.find(page);
        if (found == pages_.end()) {
            Fail("bus address 0x%llx is unmapped twice", static_cast<unsigned long long>(busAddress));
            continue;
        }
        // A range locked later at the same place reports its own losses.
        rangesWithLosses_.erase(found->second.userRange);
        pages_.erase(found);
    }
}

bool DmaSpace::IsMapped(uint64_t busAddress, uint32_t sizeBytes) const
{
    return ForEachRun(busAddress, sizeBytes, [](const Page&, uint8_t*, size_t, size_t) {});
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

void DmaSpace::BeginGathering()
{
    ++gatheringDepth;
}

void DmaSpace::EndGathering()
{
    if (--gatheringDepth > 0)
        return;
    const std::lock_guard lock(mutex_);
    WriteGathered();
}

bool DmaSpace::Write(uint64_t busAddress, std::span<const uint8_t> data)
{
    const bool isMapped =
        ForEachRun(busAddress, data.size(),
                   [this, busAddress, data](const Page& page, uint8_t* host, size_t done, size_t count) {
                       const std::span<const uint8_t> piece = data.subspan(done, count);
                       if (page.userRange) {
                           WriteUser(page, host, busAddress + done, piece);
                           return;
                       }
                       WriteGathered();
                       if (IsWord(host, count)) {
                           uint32_t word;
                           std::memcpy(&word, piece.data(), sizeof word);
                           WordAt(host).store(word);
                       } else {
                           std::memcpy(host, piece.data(), count);
                       }
                   });
    return Check(isMapped, "write", busAddress, data.size());
}

bool DmaSpace::Read(uint64_t busAddress, std::span<uint8_t> data) const
{
    const bool isMapped =
        ForEachRun(busAddress, data.size(),
                   [this, busAddress, data](const Page& page, uint8_t* host, size_t done, size_t count) {
                       const std::span<uint8_t> piece = data.subspan(done, count);
                       WriteGathered();
                       if (page.userRange) {
                           if (const int error = processMemory_.Read(host, piece)) {
                               std::ranges::fill(piece, 0xFF);
                               ReportLoss("read", count, busAddress + done, page.userRange, host, error);
                           } else {
#if defined(__SANITIZE_THREAD__)
                               __tsan_read_range(host, count);
#endif
                           }
                       } else if (IsWord(host, count)) {
                           const uint32_t word = WordAt(host).load();
                           std::memcpy(piece.data(), &word, sizeof word);
                       } else {
                           std::memcpy(piece.data(), host, count);
                       }
                   });
    return Check(isMapped, "read", busAddress, data.size());
}

void DmaSpace::WriteUser(const Page& page, uint8_t* host, uint64_t busAddress, std::span<const uint8_t> data)
{
    Gathered& gathered = gathered_;
    const bool continues = !gathered.bytes.empty() && gathered.userRange == page.userRange &&
                           gathered.host + gathered.bytes.size() == host &&
                           gathered.bytes.size() + data.size() <= kMaxGatheredBytes;
    if (!continues) {
        WriteGathered();
        if (gatheringDepth == 0) {
            if (const int error = WriteThroughMemoryFile(host, data))
                ReportLoss("write", data.size(), busAddress, page.userRange, host, error);
            return;
        }
        gathered.host = host;
        gathered.busAddress = busAddress;
        gathered.userRange = page.userRange;
    }
    gathered.bytes.insert(gathered.bytes.end(), data.begin(), data.end());
}

void DmaSpace::WriteGathered() const
{
    Gathered& gathered = gathered_;
    if (gathered.bytes.empty())
        return;
    if (const int error = WriteThroughMemoryFile(gathered.host, gathered.bytes))
        ReportLoss("write", gathered.bytes.size(), gathered.busAddress, gathered.userRange, gathered.host,
                   error);
    gathered.bytes.clear();
}

int DmaSpace::WriteThroughMemoryFile(uint8_t* host, std::span<const uint8_t> data) const
{
#if defined(__SANITIZE_ADDRESS__)
    // Memory that the allocator has taken back is still mapped; a store through it lets the sanitizer say
    // whose it is.
    if (__asan_region_is_poisoned(host, data.size())) {
        std::memcpy(host, data.data(), data.size());
        return 0;
    }
#endif
    // Such a kernel writes through the file only what the process itself may write.
    if (faults_.memoryFileWritesOnlyWritablePages && !ProcessMemory::IsWritable(host, data.size()))
        return EIO;
    const int error = processMemory_.Write(host, data);
#if defined(__SANITIZE_THREAD__)
    if (error == 0)
        __tsan_write_range(host, data.size());
#endif
    return error;
}

void DmaSpace::ReportLoss(const char* access, size_t sizeBytes, uint64_t busAddress,
                          const UserRange* userRange, const uint8_t* host, int error) const
{
    if (!rangesWithLosses_.insert(userRange).second)
        return;
    const uint8_t* const gone = ProcessMemory::FirstUnmappedPage(host, sizeBytes);
    const auto page =
        static_cast<unsigned long long>(gone ? reinterpret_cast<uintptr_t>(gone)
                                             : reinterpret_cast<uintptr_t>(host) / kOsPageSize * kOsPageSize);
    char reason[160];
    if (gone)
        std::snprintf(reason, sizeof reason, "the process no longer maps the page at 0x%llx", page);
    else
        std::snprintf(reason, sizeof reason,
                      "the kernel refuses it through the process's memory file from the page at 0x%llx on, "
                      "which the process may only read",
                      page);
    OsPrintk(
        "DMA: the %s of %zu bytes at bus address 0x%llx is lost: %s (%s); later losses in the same pinned "
        "range are not logged\n",
        access, sizeBytes, static_cast<unsigned long long>(busAddress), reason, std::strerror(error));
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
