#include "sim/bus/DmaSpace.h"

#include "Os.h"
#include "sim/Failure.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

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

std::unique_ptr<PinnedRange> DmaSpace::Pin(uint8_t* first, uint32_t sizeBytes, bool mayPin)
{
    auto range = std::make_unique<PinnedRange>(first, sizeBytes, mayPin);
    const std::lock_guard lock(mutex_);
    if (!range->FallbackReason().empty() && !std::exchange(hasReportedFallback_, true))
        OsPrintk(
            "DMA: user pages are reached through the process's memory file, since they cannot be pinned: "
            "%s; a mapping that the process makes where it unmapped them would take the boards' writes\n",
            range->FallbackReason().c_str());
    return range;
}

void DmaSpace::Unpin(std::unique_ptr<PinnedRange> range)
{
    const std::lock_guard lock(mutex_);
    if (gathered_.pinnedRange == range.get())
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

uint64_t DmaSpace::MapScattered(void* position, uint32_t sizeBytes, bool above4Gb,
                                const PinnedRange* pinnedRange)
{
    const std::lock_guard lock(mutex_);
    const uint32_t begin = reinterpret_cast<uintptr_t>(position) % kOsPageSize;
    for (uint64_t tries = 0; tries < kScatteredCount; ++tries) {
        const uint64_t page = kScatteredFirst + (above4Gb ? kAbove4Gb : 0) +
                              ++scatteredCount_ * kScatterStride % kScatteredCount;
        if (pages_
                .try_emplace(page,
                             Page{static_cast<uint8_t*>(position), begin, begin + sizeBytes, pinnedRange})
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
        // A range pinned later at the same place reports its own losses.
        rangesWithLosses_.erase(found->second.pinnedRange);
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
                       if (page.pinnedRange) {
                           WritePinned(page, host, busAddress + done, piece);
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
                       if (page.pinnedRange) {
                           if (const int error = page.pinnedRange->Read(host, piece)) {
                               std::ranges::fill(piece, 0xFF);
                               ReportLoss("read", count, busAddress + done, page.pinnedRange, host, error);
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

void DmaSpace::WritePinned(const Page& page, uint8_t* host, uint64_t busAddress,
                           std::span<const uint8_t> data)
{
    Gathered& gathered = gathered_;
    const bool continues = !gathered.bytes.empty() && gathered.pinnedRange == page.pinnedRange &&
                           gathered.host + gathered.bytes.size() == host &&
                           gathered.bytes.size() + data.size() <= kMaxGatheredBytes;
    if (!continues) {
        WriteGathered();
        if (gatheringDepth == 0) {
            if (const int error = page.pinnedRange->Write(host, data))
                ReportLoss("write", data.size(), busAddress, page.pinnedRange, host, error);
            return;
        }
        gathered.host = host;
        gathered.busAddress = busAddress;
        gathered.pinnedRange = page.pinnedRange;
    }
    gathered.bytes.insert(gathered.bytes.end(), data.begin(), data.end());
}

void DmaSpace::WriteGathered() const
{
    Gathered& gathered = gathered_;
    if (gathered.bytes.empty())
        return;
    if (const int error = gathered.pinnedRange->Write(gathered.host, gathered.bytes))
        ReportLoss("write", gathered.bytes.size(), gathered.busAddress, gathered.pinnedRange, gathered.host,
                   error);
    gathered.bytes.clear();
}

void DmaSpace::ReportLoss(const char* access, size_t sizeBytes, uint64_t busAddress,
                          const PinnedRange* pinnedRange, const uint8_t* host, int error) const
{
    if (!rangesWithLosses_.insert(pinnedRange).second)
        return;
    const uintptr_t pageAddress = reinterpret_cast<uintptr_t>(host) / kOsPageSize * kOsPageSize;
    OsPrintk(
        "DMA: the %s of %zu bytes at bus address 0x%llx is lost: the process no longer maps the page "
        "that it pinned at 0x%llx (%s), and so are later ones into the same pinned range\n",
        access, sizeBytes, static_cast<unsigned long long>(busAddress),
        static_cast<unsigned long long>(pageAddress), std::strerror(error));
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
