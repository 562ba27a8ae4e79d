// What the files that implement the OS layer share.
#pragma once

#include "Os.h"
#include "sim/Failure.h"
#include "sim/Machine.h"

#include <string_view>

namespace Sim {

inline Clock& TheClock()
{
    return Machine::Current().GetClock();
}

inline Ledger& TheLedger()
{
    return Machine::Current().Resources();
}

/// Counts an allocation against the fault switch, and answers whether this is the one to fail.
bool AllocationFails();

/// Counts the spin locks that this thread holds, the interrupt lock included.
extern thread_local int spinLockDepth;
/// Whether this thread runs a DPC now.
extern thread_local bool isInDpc;

/// False, and a failure of the machine, where a real kernel must not sleep.
bool MayBlock(const char* service);
/// False, and a failure of the machine, outside process context: DMA memory and mappings are given
/// back there only, never in an interrupt, deferred or timer routine nor under a spin lock.
bool IsProcessContext(const char* service);

/// Enters a new object of the layer in the ledger.
template <typename T>
T* Track(T* object, std::string_view kind)
{
    TheLedger().Add(object, kind);
    return object;
}

template <typename T>
void Destroy(T* object, std::string_view kind)
{
    if (TheLedger().Remove(object, kind))
        delete object;
}

} // namespace Sim
