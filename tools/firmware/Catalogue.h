#pragma once

#include "firmware/FirmwareImages.h"

namespace Firmware {

struct File {
    /// Below share/tessacq: in hard/ for the driver library, in eeprom/ for the simulator.
    std::string path;
    Bytes contents;
};

/// Every file that the build generates.
std::vector<File> Catalogue();

} // namespace Firmware
