// Counts the heap allocations that a process makes in a window of time, for tests of a steady state.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace Testing {

/// While one lives, every operator new of the process that `counts` accepts on its thread is counted.
/// The test that links this replaces the global operator new and delete. One window at a time.
class AllocationCount {
public:
    /// Called inside operator new: it must not allocate.
    using Filter = bool (*)();

    explicit AllocationCount(Filter counts);
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    size_t Count() const;
    /// Where the first counted allocations came from, one call stack each.
    void PrintSites(std::ostream& stream) const;
};

} // namespace Testing
