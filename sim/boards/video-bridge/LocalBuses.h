#pragma once

#include "sim/boards/PictureAdjustment.h"
#include "sim/bus/Board.h"
#include "sim/chips/Psoc.h"

#include <map>

namespace Sim::VideoBridge {

constexpr uint32_t kInputCount = 16;

/// The registers of an input's video decoder.
enum DecoderRegister : uint8_t {
    kStandard = 0x00,
    // The picture controls: the gains of the luma and of each chroma component, in hundredths, and the
    // offset of the luma, stored with 128 added.
    kGain = 0x10,
    kGainU = 0x11,
    kGainV = 0x12,
    kOffset = 0x13,
    /// What the gain control has settled on: a coarse setting, then a fine one of 12 bits.
    kCoarseGain = 0x20,
    kFineGainLow = 0x21,
    kFineGainHigh = 0x22,
};

/// The registers of the program that runs in the PSoC.
enum PsocRegister : uint8_t {
    kRun = 0x01,
    kVersion = 0x02,
    kMissingModules = 0x03,
    kWatchdogResets = 0x12,
    kApplicationTimeout = 0x13,
};

/// The devices on a board's two local buses. A word is {device, page, register, data}, and bit 0 of the
/// device asks for a read. An unknown device or register fails the machine.
class LocalBuses {
public:
    explicit LocalBuses(Board& board);

    /// The answer to a word; nothing when the device keeps silent, as a blank PSoC does.
    std::optional<uint32_t> Transact(uint32_t bus, uint32_t word);
    /// What the decoder of `input` does to its camera's picture.
    PictureAdjustment Adjustment(uint32_t input) const;

    std::array<std::map<uint8_t, uint32_t>, kInputCount> decoders;
    std::map<uint8_t, uint32_t> psocRegisters;
    Psoc psoc;

private:
    uint32_t* Find(uint32_t bus, uint32_t word);

    Board& board_;
};

} // namespace Sim::VideoBridge
