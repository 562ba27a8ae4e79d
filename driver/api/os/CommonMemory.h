// A heap in shared memory for the state that all processes of the machine have in common. Each process
// sees it at an address of its own, so a block must hold no pointers.
#pragma once

#include "tessacq.h"

#include <cstddef>
#include <memory>

namespace Driver {

/// The block of `id`, aligned for any type, with one more reference; a new one is zeroed. Null, with
/// TQ_INTERNAL_ERROR, when the block exists with another size or there is no room; with
/// TQ_SERVICE_ERROR when there is no common memory.
void* CommonMemoryAlloc(size_t sizeBytes, uint64_t id, bool* created, TqStatus* status);
/// Drops one reference; the last frees the block. Null is ignored.
void CommonMemoryFree(void* payload);

/// The heap's lock, which also guards the initialisation of a block. Only for the holder of a block.
void CommonMemoryLock();
void CommonMemoryUnlock();

/// Holds the heap's lock for a scope. The lock may be taken again by the thread that holds it.
class CommonMemoryGuard {
public:
    CommonMemoryGuard() { CommonMemoryLock(); }
    ~CommonMemoryGuard() { CommonMemoryUnlock(); }
    CommonMemoryGuard(const CommonMemoryGuard&) = delete;
    CommonMemoryGuard& operator=(const CommonMemoryGuard&) = delete;
};

/// Returns once the common memory can be used. Waits, for up to ten seconds, only while what keeps it
/// from use may pass; otherwise, or when that lasts, logs which key file and why and throws
/// TQ_SERVICE_ERROR.
void WaitForCommonMemory();

struct CommonMemoryDeleter {
    void operator()(void* payload) const { CommonMemoryFree(payload); }
};

/// Owns one reference to a block.
template <typename T>
using CommonMemoryPtr = std::unique_ptr<T, CommonMemoryDeleter>;

} // namespace Driver
