#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace Zendrel::Imavio {

/// Zeroed working memory of an operator, or null, which the operator reports as an error code.
template <class T>
std::unique_ptr<T[]> AllocateScratch(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

} // namespace Zendrel::Imavio
