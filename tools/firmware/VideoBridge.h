// Firmware and EEPROM contents of the Pellian Wardel and Talvo.
#pragma once

#include "firmware/FirmwareImages.h"

namespace Firmware {

Bytes MakeWardelFirmware();
Bytes MakeTalvoFirmware();
/// Without the serial number, which the simulated machine fills in.
Bytes MakeVideoBridgeEeprom();

} // namespace Firmware
