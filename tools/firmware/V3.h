#pragma once

#include "firmware/FirmwareImages.h"
#include "protocol/V3Boards.h"

namespace Firmware {

/// The firmware file of a V3 board: its design for each of its device ids, in two variants.
Bytes MakeV3Firmware(const Protocol::V3::BoardRecord& record);

} // namespace Firmware
