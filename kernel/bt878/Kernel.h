// What this core takes from the shared framework. It has its own device classes and lists, because one
// device node serves all its boards.
#pragma once

#include "framework/Allocation.h"
#include "framework/Basics.h"
#include "framework/IoRequest.h"
#include "framework/Locks.h"
#include "framework/MemoryResource.h"
#include "protocol/FilterRequests.h"

namespace Bt878 {

using namespace Framework;
using namespace Protocol::Filter;

inline void* UserPointer(uint64_t address)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

/// The same request without the first bytes of its input, which must be there.
inline IoRequest SkipInput(IoRequest request, uint32_t sizeBytes)
{
    request.input = static_cast<const uint8_t*>(request.input) + sizeBytes;
    request.inputSize -= sizeBytes;
    return request;
}

} // namespace Bt878
