#pragma once

#include "firmware/FirmwareImages.h"

namespace Firmware {

Bytes MakePrellFirmware();
Bytes MakeCorrinFirmware();
Bytes MakeOrvaneFirmware();

} // namespace Firmware
