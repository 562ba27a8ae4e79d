// Firmware of the simulated Corvex 2G and 3G boards.
#pragma once

#include "firmware/FirmwareImages.h"

namespace Firmware {

/// The HFM file of a board model, by its design name: "cfa", "quillo", "fenn", "tolvane", "osker" or
/// "vandel". It configures the board with configuration id 0 and, with another bitstream, id 1.
Bytes MakeCorvexFirmware(std::string_view design);
/// The identity memory of all of them.
Bytes MakeCorvexEeprom();

} // namespace Firmware
