#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Sim {

class PinRing;

/// User pages that a kernel holds for a board to write into. Where the kernel lets a process pin its pages
/// (io_uring's registered buffers), the board's accesses reach the pinned pages themselves, whatever the
/// process later does to its mapping: a page made read-only still shows each frame, and a page that the
/// process has unmapped keeps taking the writes, harmlessly, while a mapping made later at the same address
/// is never touched. Where they cannot be pinned, the accesses go through the process's memory file
/// (`ProcessMemory`), to whatever page then backs the address.
///
/// A forked child never reaches its parent's pins: the ranges that it inherits go through its own memory
/// file, which holds its copy of the pages. Any thread may call the accesses; make and destroy a range
/// while no access to it runs.
class PinnedRange {
public:
    /// Pins the range unless `mayPin` is false, when it is reached as pages that cannot be pinned are.
    PinnedRange(uint8_t* first, size_t sizeBytes, bool mayPin = true);
    ~PinnedRange();
    PinnedRange(const PinnedRange&) = delete;
    PinnedRange& operator=(const PinnedRange&) = delete;

    /// Empty while the pages are pinned; otherwise why they could not be.
    const std::string& FallbackReason() const { return fallbackReason_; }

    /// Both answer 0, or the errno of the failed access, after which a part of the bytes may have moved.
    /// A write into pinned pages that the process no longer maps is made and answers EIO, since its
    /// bytes are lost to the process.
    int Write(uint8_t* address, std::span<const uint8_t> data) const;
    int Read(const uint8_t* address, std::span<uint8_t> data) const;

private:
    bool IsPinned() const;

    uint8_t* first_;
    std::shared_ptr<PinRing> ring_;
    uint32_t firstSlot_ = 0;
    uint32_t slotCount_ = 0;
    std::string fallbackReason_;
};

} // namespace Sim
