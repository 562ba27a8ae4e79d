// Makes firmware for the simulated boards. The same arguments always give the same bytes.
#pragma once

#include "protocol/Hfm.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Firmware {

using Bytes = std::vector<uint8_t>;

/// Bytes that look random.
Bytes MakeFiller(size_t count, uint32_t seed);

/// A bitstream of exactly `totalBytes` (at least 36) for the simulated FPGA of `design`.
Bytes MakeBitstream(std::string_view design, uint32_t variant = 0, uint32_t totalBytes = 4096);

/// The flash contents of a PSoC: its version, high byte first, then filler.
Bytes MakePsocProgram(uint16_t version, uint32_t blockCount = 8);
/// A program of whole 64-byte blocks as Intel HEX text, with security bytes and checksum.
Bytes ToIntelHex(std::span<const uint8_t> program);

/// What an HFM entry tells a core about loading an FPGA.
struct FpgaLoad {
    uint32_t portOffset = 0;
    uint32_t delayUs = 1000;
    uint32_t checkBar = 0;
    uint32_t checkOffset = 0;
    uint32_t checkMask = 0;
    uint32_t expected = 0;
};

class HfmBuilder {
public:
    /// Fills in the entry's data length.
    HfmBuilder& Add(HfmEntry entry, Bytes data);
    HfmBuilder& AddFpga(const HfmIds& ids, const FpgaLoad& load, Bytes bitstream);
    HfmBuilder& AddPsoc(const HfmIds& ids, uint16_t version);

    Bytes Build(uint32_t formatVersion = kHfmVersion) const;

private:
    std::vector<std::pair<HfmEntry, Bytes>> entries_;
};

/// The contents of an EEPROM. Writing outside it throws.
class EepromImage {
public:
    explicit EepromImage(size_t sizeBytes, uint8_t blank = 0) : bytes_(sizeBytes, blank) {}

    EepromImage& PutText(size_t offset, std::string_view text);
    /// Little-endian.
    EepromImage& PutNumber(size_t offset, uint32_t value, size_t widthBytes = 4);

    const Bytes& Build() const { return bytes_; }

private:
    Bytes bytes_;
};

} // namespace Firmware
