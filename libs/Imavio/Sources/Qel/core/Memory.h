// The heap of the arrays that cross the library's boundary.
#pragma once

#include <cstdlib>

/// Null when there is no memory left.
inline void* Imavio_Malloc(std::size_t sizeBytes)
{
    return std::malloc(sizeBytes);
}

/// Accepts null.
inline void Imavio_Free(void* block)
{
    std::free(block);
}
