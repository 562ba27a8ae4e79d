#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>

namespace Testing {

/// What this process holds at one moment, for tests that repeat something and expect it to hold no more
/// the thousandth time than the first.
struct ResourceCount {
    /// Counts the heap in use, open descriptors, threads, and the System V semaphore sets whose key file
    /// lies under `root`.
    static ResourceCount Take(const std::filesystem::path& root);

    size_t heapBytes = 0;
    size_t descriptors = 0;
    size_t threads = 0;
    size_t semaphoreSets = 0;
};

std::ostream& operator<<(std::ostream& stream, const ResourceCount& count);

} // namespace Testing
