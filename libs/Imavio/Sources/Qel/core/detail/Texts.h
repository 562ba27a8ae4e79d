#pragma once

#include <cstddef>

namespace Zendrel::Imavio {

/// The characters before the terminator; 0 for null.
template <class Character>
std::size_t TextLength(const Character* text)
{
    std::size_t length = 0;
    while (text && text[length])
        ++length;
    return length;
}

} // namespace Zendrel::Imavio
