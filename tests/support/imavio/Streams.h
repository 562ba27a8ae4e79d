// Memory streams and exceptions of the image library, in the form that tests need.
#pragma once

#include "core/Exception.h"
#include "io/MemSerializer.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

namespace Testing {

using Bytes = std::vector<unsigned char>;

struct MemoryReader : ZMemSerializer {
    explicit MemoryReader(Bytes bytes) { OpenReader(std::move(bytes)); }
};

struct MemoryWriter : ZMemSerializer {
    MemoryWriter() { OpenWriter(); }

    Bytes Written()
    {
        Bytes bytes(GetCurrentPos());
        GetData(bytes.data(), bytes.size());
        return bytes;
    }
};

/// The bytes of some 32-bit fields.
inline Bytes Fields(std::initializer_list<int> values)
{
    Bytes bytes(values.size() * sizeof(int));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

inline Bytes Join(std::initializer_list<Bytes> pieces)
{
    Bytes bytes;
    for (const Bytes& piece : pieces)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

/// Matches a function that throws the library's exception with `code`.
inline auto ThrowsCode(int code)
{
    using Zendrel::Imavio::Exception;
    return testing::Throws<Exception>(testing::Property(&Exception::GetCode, code));
}

/// The thread's error code, which is then cleared.
inline int TakeError()
{
    const int code = ZGetError();
    ZOk();
    return code;
}

} // namespace Testing
