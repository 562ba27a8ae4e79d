#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Sim {

/// The memory of this process reached through its memory file, not through its mapping, as a bus master
/// reaches it: a write lands in the page that backs the address now, even where the mapping lets the
/// process only read it, and an address that no page backs answers an error in place of a fault. Only
/// the bytes given are touched, so whatever else the page holds stays.
///
/// The file is opened once, with the object, so that no access opens a descriptor. A forked child reaches
/// its own memory: its first access opens the child's file. Any thread may call the accesses.
class ProcessMemory {
public:
    /// Where the file cannot be opened, each access answers why.
    ProcessMemory();
    ~ProcessMemory();
    ProcessMemory(const ProcessMemory&) = delete;
    ProcessMemory& operator=(const ProcessMemory&) = delete;

    /// Answer 0, or the errno of the failed access, after which a part of the bytes may have moved.
    int Write(uint8_t* address, std::span<const uint8_t> data) const;
    int Read(const uint8_t* address, std::span<uint8_t> data) const;

    /// Whether the process may write every byte, as its mappings say now.
    static bool IsWritable(const uint8_t* address, size_t sizeBytes);
    /// The first page under the bytes that the process does not map, whatever its protection; null when
    /// it maps them all.
    static const uint8_t* FirstUnmappedPage(const uint8_t* address, size_t sizeBytes);

private:
    /// The descriptor of this process's file, or -errno.
    int File() const;

    /// The descriptor in the low half, and in the high half the count of forks that the process had come
    /// through when it was opened; a forked child opens its own in place of the one it inherits.
    mutable std::atomic<uint64_t> file_;
};

} // namespace Sim
