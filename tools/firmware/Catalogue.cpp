#include "firmware/Catalogue.h"

#include "firmware/V3.h"
#include "firmware/VideoBridge.h"

namespace Firmware {

std::vector<File> Catalogue()
{
    return {
        // Pellian boards on the Bt878

        // Pellian video-bridge boards
        {"hard/Wardel.hfm", MakeWardelFirmware()},
        {"hard/Talvo.hfm", MakeTalvoFirmware()},
        {"eeprom/video-bridge.bin", MakeVideoBridgeEeprom()},

        // Vantor V3 boards
        {"hard/Prell.hfm", MakePrellFirmware()},
        {"hard/Corrin.hfm", MakeCorrinFirmware()},
        {"hard/Orvane.hfm", MakeOrvaneFirmware()},

        // Vantor Zanthe boards

        // Corvex 2G and 3G boards

        // First-generation Corvex boards
    };
}

} // namespace Firmware
