// The addresses of the I2C devices that the core talks to.
#pragma once

#include <stdint.h>

namespace Bt878 {

// Quelt 2 and Quelt 3I
constexpr uint8_t kFirstVideoExtension = 0x20; ///< four inputs each
constexpr uint8_t kVideoExtensionCount = 3;
constexpr uint8_t kWideSwitch = 0x24; ///< twelve inputs, in place of the extensions
constexpr uint8_t kSupervisor = 0x26; ///< the Quelt 3I's watchdog and field parity
constexpr uint8_t kVideoSwitch = 0x27;
constexpr uint8_t kAuxiliaryPort = 0x28;

constexpr uint8_t kEeprom = 0x50;
/// A device that wants its sub-address and the read in one transfer, with a repeated start.
constexpr uint8_t kRepeatedStartDevice = 0x58;

// The Jask's microcontroller. Its registers have 16 bits, high byte first.
constexpr uint8_t kPsoc = 0x60;
constexpr uint8_t kPsocChanges = 0x00; ///< the states that inputs took since the last read
constexpr uint8_t kPsocChangeEnable = 0x01;
constexpr uint8_t kPsocVersion = 0x02;

// In those registers an input has three bits, one for each of its states.
constexpr uint32_t kPsocHighBits = 0x0909;
constexpr uint32_t kPsocLowBits = 0x1212;
constexpr uint32_t kPsocOpenBits = 0x2424;

/// Turns a register of the PSoC that was stored first byte lowest into its value.
constexpr uint32_t PsocValue(uint32_t asStored)
{
    return __builtin_bswap16(static_cast<uint16_t>(asStored));
}

constexpr uint32_t kI2CStandardHz = 100000;
constexpr uint32_t kI2CFastHz = 400000;

} // namespace Bt878
