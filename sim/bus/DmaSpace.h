#pragma once

#include "sim/Faults.h"
#include "sim/bus/ProcessMemory.h"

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

/// User pages that a driver has locked for its boards to reach.
struct UserRange {
    uint8_t* first;
    uint32_t sizeBytes;
};

/// The bus addresses under which all boards see host memory. Mappings are exact to the byte, and a
/// freed address is not given out again for a long time, so stray and stale DMA is caught.
///
/// Kernel memory is reached directly. User pages are reached through the process's memory file
/// (`ProcessMemory`), never by a store that could fault: a page that the process has made read-only still
/// takes the board's writes, and where the process no longer maps a page, what the board writes is lost to
/// it, and the kernel log says so once for each locked range. A mapping that the process makes where it
/// unmapped locked pages takes the board's later writes, where a real board writes into the pages that
/// its driver pinned.
class DmaSpace {
public:
    static constexpr uint32_t kMaxBufferBytes = 0x20000000;

    /// Opens the process's memory file, for all user pages that it will reach.
    explicit DmaSpace(const MachineFaults& faults) : faults_(faults) {}

    /// Locks a user range, which the process must be able to write.
    std::unique_ptr<UserRange> Pin(uint8_t* first, uint32_t sizeBytes);
    /// Makes the writes gathered into the range, then lets it go.
    void Unpin(std::unique_ptr<UserRange> range);

    /// Both answer the bus address, or 0 when the space is full.
    uint64_t MapContiguous(void* pages, uint32_t sizeBytes);
    /// Maps a part of one page, never next to the page mapped before it. `userRange` is the locked range
    /// that the page belongs to, which must outlive the mapping; null for kernel memory.
    uint64_t MapScattered(void* position, uint32_t sizeBytes, bool above4Gb,
                          const UserRange* userRange = nullptr);
    void Unmap(uint64_t busAddress, uint32_t sizeBytes);

    bool IsMapped(uint64_t busAddress, uint32_t sizeBytes) const;
    size_t MappedPageCount() const;
    /// Whether every byte of this host memory is seen by the boards under some bus address.
    bool CoversHost(const void* first, size_t sizeBytes) const;

    /// While a thread is between these, its writes into user pages that follow one another in the
    /// process's memory gather into one access, made when the outermost End comes, or sooner when the
    /// space is used otherwise. A board is between them while it is locked, so that a frame's rows reach
    /// the process in few calls, and before its interrupt line is looked at. They nest.
    void BeginGathering();
    void EndGathering();

    /// Outside a mapping these fail the machine and answer false. An aligned word of kernel memory moves
    /// atomically. A write into a user page that the process no longer maps is dropped, as the board's
    /// posted writes are for it, and a read of one gives all ones.
    bool Write(uint64_t busAddress, std::span<const uint8_t> data);
    bool Read(uint64_t busAddress, std::span<uint8_t> data) const;

private:
    struct Page {
        uint8_t* first; ///< the host byte at `begin`
        uint32_t begin;
        uint32_t end;
        const UserRange* userRange; ///< null for kernel memory
    };

    /// Writes gathered into user pages, still to be made.
    struct Gathered {
        uint8_t* host = nullptr;
        uint64_t busAddress = 0;
        const UserRange* userRange = nullptr;
        std::vector<uint8_t> bytes;
    };

    bool IsFree(uint64_t firstPage, uint64_t pageCount) const;
    /// Call these with the lock held.
    void WriteUser(const Page& page, uint8_t* host, uint64_t busAddress, std::span<const uint8_t> data);
    void WriteGathered() const;
    /// 0 or the errno; the switch of a kernel without forced writes through the memory file is honoured.
    int WriteThroughMemoryFile(uint8_t* host, std::span<const uint8_t> data) const;
    /// Logs the first loss in each locked range.
    void ReportLoss(const char* access, size_t sizeBytes, uint64_t busAddress, const UserRange* userRange,
                    const uint8_t* host, int error) const;
    /// Calls `visit(page, host bytes, bytes done, count)` for each page; false at the first gap.
    template <typename Visit>
    bool ForEachRun(uint64_t busAddress, size_t sizeBytes, Visit visit) const;

    const MachineFaults& faults_;
    const ProcessMemory processMemory_;
    mutable std::mutex mutex_;
    std::unordered_map<uint64_t, Page> pages_;
    mutable std::unordered_set<const UserRange*> rangesWithLosses_;
    mutable Gathered gathered_;
    uint64_t nextContiguous_ = 0;
    uint64_t scatteredCount_ = 0;
};

} // namespace Sim
