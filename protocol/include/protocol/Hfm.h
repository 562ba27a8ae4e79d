// The HFM firmware file: a header, a table of entry offsets, and entries that are each followed by
// their data. All fields are little-endian.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kHfmVersion = 1;

/// Followed by `entryCount` 32-bit offsets from the start of the file.
struct HfmHeader {
    uint32_t totalBytes;
    uint8_t unread0[92];
    uint32_t version;
    uint8_t unread1[16];
    uint32_t entryCount;
};
static_assert(sizeof(HfmHeader) == 120 && offsetof(HfmHeader, version) == 96);

enum class HfmEntryType : uint32_t {
    Fpga = 1,        ///< a bitstream for the configuration port
    Mbc = 2,         ///< a bitstream for on-board memory
    DecoderCode = 3, ///< code for a video decoder
    Psoc = 4,        ///< Intel HEX text
};

/// Says which boards an entry is for.
struct HfmIds {
    uint32_t device;
    uint32_t subsystem;
    uint32_t configuration;

    bool operator==(const HfmIds&) const = default;
};

/// Followed by `dataBytes` bytes.
struct HfmEntry {
    uint32_t dataBytes;
    uint8_t unread0[64];
    HfmIds ids;
    uint8_t unread1[12];
    HfmEntryType type;
    uint32_t unread2;
    uint32_t position; ///< offset of the configuration port, or address in on-board memory
    uint32_t delayUs;  ///< pause after the data, or between polls
    uint32_t checkBar;
    uint32_t checkOffset;
    uint32_t checkMask;
    uint32_t expected; ///< the masked check register, or the version of a PSoC program
    uint32_t startBar;
    uint32_t startOffset;
    uint32_t startValue;
    uint8_t unread3[16];
};
static_assert(sizeof(HfmEntry) == 152 && offsetof(HfmEntry, ids) == 68 && offsetof(HfmEntry, type) == 92);
static_assert(offsetof(HfmEntry, position) == 100 && offsetof(HfmEntry, expected) == 120);
