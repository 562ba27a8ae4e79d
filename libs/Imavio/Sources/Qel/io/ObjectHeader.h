#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

#include <cstdint>

/// The four bytes that open an archived object and a vector file.
struct ZObjectHeader {
    static constexpr std::uint8_t kFileSignature = 0x5A;

    static constexpr ZObjectHeader For(std::uint8_t type, std::uint8_t version)
    {
        return {kFileSignature, type, version, static_cast<std::uint8_t>(kFileSignature ^ type ^ version)};
    }
    constexpr bool IsConsistent() const { return *this == For(objType, objVersion); }
    bool operator==(const ZObjectHeader&) const = default;

    std::uint8_t fileSig;
    std::uint8_t objType;
    std::uint8_t objVersion;
    std::uint8_t checkSum;
};
static_assert(sizeof(ZObjectHeader) == 4);
