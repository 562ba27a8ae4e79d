#pragma once

#include "sim/bus/PinnedPages.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Sim {

/// The bus addresses under which all boards see host memory. Mappings are exact to the byte, and a
/// freed address is not given out again for a long time, so stray and stale DMA is caught.
///
/// Kernel memory is reached directly. Pages that a process has pinned are reached as a bus master reaches
/// them, whatever the process has since done to its mapping (`PinnedRange`): where the process no longer
/// maps them, what the board writes is lost to it, and the kernel log says so once for each pinned range.
class DmaSpace {
public:
    static constexpr uint32_t kMaxBufferBytes = 0x20000000;

    /// Pins the pages under a user range, which the process must be able to write. Where the kernel will
    /// not pin them, the kernel log says once why, and the range is reached through the process's memory.
    std::unique_ptr<PinnedRange> Pin(uint8_t* first, uint32_t sizeBytes, bool mayPin = true);
    /// Makes the writes gathered into the range, then lets its pages go.
    void Unpin(std::unique_ptr<PinnedRange> range);

    /// Both answer the bus address, or 0 when the space is full.
    uint64_t MapContiguous(void* pages, uint32_t sizeBytes);
    /// Maps a part of one page, never next to the page mapped before it. `pinnedRange` is the pinned range
    /// of the process that the page belongs to, which must outlive the mapping; null for kernel memory.
    uint64_t MapScattered(void* position, uint32_t sizeBytes, bool above4Gb,
                          const PinnedRange* pinnedRange = nullptr);
    void Unmap(uint64_t busAddress, uint32_t sizeBytes);

    bool IsMapped(uint64_t busAddress, uint32_t sizeBytes) const;
    size_t MappedPageCount() const;
    /// Whether every byte of this host memory is seen by the boards under some bus address.
    bool CoversHost(const void* first, size_t sizeBytes) const;

    /// While a thread is between these, its writes into pinned pages that follow one another in the
    /// process's memory gather into one access, made when the outermost End comes, or sooner when the
    /// space is used otherwise. A board is between them while it is locked, so that a frame's rows reach
    /// the process in few calls, and before its interrupt line is looked at. They nest.
    void BeginGathering();
    void EndGathering();

    /// Outside a mapping these fail the machine and answer false. An aligned word of kernel memory moves
    /// atomically. Pinned pages that the process no longer maps take the board's writes and give back what
    /// they hold; where they could not be pinned, a write into them is dropped, as the board's posted writes
    /// are for it, and a read of them gives all ones.
    bool Write(uint64_t busAddress, std::span<const uint8_t> data);
    bool Read(uint64_t busAddress, std::span<uint8_t> data) const;

private:
    struct Page {
        uint8_t* first; ///< the host byte at `begin`
        uint32_t begin;
        uint32_t end;
        const PinnedRange* pinnedRange; ///< null for kernel memory
    };

    /// Writes gathered into pinned pages, still to be made.
    struct Gathered {
        uint8_t* host = nullptr;
        uint64_t busAddress = 0;
        const PinnedRange* pinnedRange = nullptr;
        std::vector<uint8_t> bytes;
    };

    bool IsFree(uint64_t firstPage, uint64_t pageCount) const;
    void WritePinned(const Page& page, uint8_t* host, uint64_t busAddress, std::span<const uint8_t> data);
    /// Call these with the lock held.
    void WriteGathered() const;
    /// Logs the first loss in each pinned range.
    void ReportLoss(const char* access, size_t sizeBytes, uint64_t busAddress, const PinnedRange* pinnedRange,
                    const uint8_t* host, int error) const;
    /// Calls `visit(page, host bytes, bytes done, count)` for each page; false at the first gap.
    template <typename Visit>
    bool ForEachRun(uint64_t busAddress, size_t sizeBytes, Visit visit) const;

    mutable std::mutex mutex_;
    std::unordered_map<uint64_t, Page> pages_;
    mutable std::unordered_set<const PinnedRange*> rangesWithLosses_;
    bool hasReportedFallback_ = false;
    mutable Gathered gathered_;
    uint64_t nextContiguous_ = 0;
    uint64_t scatteredCount_ = 0;
};

} // namespace Sim
