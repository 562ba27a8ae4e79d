#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Sim {

/// The bus addresses under which all boards see host memory. Mappings are exact to the byte, and a
/// freed address is not given out again for a long time, so stray and stale DMA is caught.
class DmaSpace {
public:
    static constexpr uint32_t kMaxBufferBytes = 0x20000000;

    /// Both answer the bus address, or 0 when the space is full.
    uint64_t MapContiguous(void* pages, uint32_t sizeBytes);
    /// Maps a part of one page, never next to the page mapped before it.
    uint64_t MapScattered(void* position, uint32_t sizeBytes, bool above4Gb);
    void Unmap(uint64_t busAddress, uint32_t sizeBytes);

    bool IsMapped(uint64_t busAddress, uint32_t sizeBytes) const;
    size_t MappedPageCount() const;
    /// Whether every byte of this host memory is seen by the boards under some bus address.
    bool CoversHost(const void* first, size_t sizeBytes) const;

    /// Outside a mapping these fail the machine and answer false. An aligned word moves atomically.
    bool Write(uint64_t busAddress, std::span<const uint8_t> data);
    bool Read(uint64_t busAddress, std::span<uint8_t> data) const;

private:
    struct Page {
        uint8_t* first; ///< the host byte at `begin`
        uint32_t begin;
        uint32_t end;
    };

    bool IsFree(uint64_t firstPage, uint64_t pageCount) const;
    /// Calls `visit(host bytes, bytes done, count)` for each page; false at the first gap.
    template <typename Visit>
    bool ForEachRun(uint64_t busAddress, size_t sizeBytes, Visit visit) const;

    mutable std::mutex mutex_;
    std::unordered_map<uint64_t, Page> pages_;
    uint64_t nextContiguous_ = 0;
    uint64_t scatteredCount_ = 0;
};

} // namespace Sim
