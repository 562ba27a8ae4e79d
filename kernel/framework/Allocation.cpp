#include "framework/Allocation.h"

#include "Os.h"

void* operator new(size_t sizeBytes, PoolType pool) noexcept
{
    return OsMalloc(sizeBytes, pool == PagedPool);
}

void* operator new[](size_t sizeBytes, PoolType pool) noexcept
{
    return OsMalloc(sizeBytes, pool == PagedPool);
}

void operator delete(void* block) noexcept
{
    if (block)
        OsFree(block);
}

void operator delete[](void* block) noexcept
{
    if (block)
        OsFree(block);
}

// The compiler puts this into the slots of pure virtual functions; a core has no run-time library.
extern "C" void __cxa_pure_virtual()
{
    __builtin_trap();
}
