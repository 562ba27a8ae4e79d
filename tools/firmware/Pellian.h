// Firmware of the Pellian boards on the Bt878.
#pragma once

#include "firmware/FirmwareImages.h"

namespace Firmware {

/// The program of the Jask's PSoC, at the version that the simulated board leaves the factory with.
Bytes MakeJaskFirmware();

} // namespace Firmware
