// The bitstream that configures a simulated FPGA: a header, filler, and a checksum of all that.
// The cores pass bitstreams on without looking into them.
#pragma once

#include <stdint.h>

namespace Protocol {

constexpr uint32_t kBitstreamSyncWord = 0x42465154;

struct BitstreamHeader {
    uint32_t syncWord;
    uint32_t totalBytes; ///< header and closing checksum included
    uint32_t variant;    ///< tells the configurations of one board apart
    char design[20];     ///< the board that it is made for, padded with zeros
};
static_assert(sizeof(BitstreamHeader) == 32);

/// 32-bit FNV-1a.
constexpr uint32_t BitstreamChecksum(const uint8_t* bytes, uint32_t count)
{
    uint32_t hash = 0x811C9DC5;
    for (uint32_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x01000193;
    return hash;
}

} // namespace Protocol
