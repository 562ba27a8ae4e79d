#pragma once

#include "firmware/FirmwareImages.h"

namespace Firmware {

/// The raw bitstreams that the library sends whole: 166980 bytes each.
Bytes MakeEbonBitstream();
Bytes MakeWennBitstream();
/// The board's serial memory, which begins with its identity record. The simulator puts the serial
/// number into its first four bytes.
Bytes MakeZantheSerialMemory(std::string_view boardName);

} // namespace Firmware
