#include "firmware/Catalogue.h"

#include "firmware/Pellian.h"
#include "firmware/VideoBridge.h"

namespace Firmware {

std::vector<File> Catalogue()
{
    return {
        // Pellian boards on the Bt878
        {"hard/jask.hfm", MakeJaskFirmware()},

        // Pellian video-bridge boards
        {"hard/Wardel.hfm", MakeWardelFirmware()},
        {"hard/Talvo.hfm", MakeTalvoFirmware()},
        {"eeprom/video-bridge.bin", MakeVideoBridgeEeprom()},

        // Vantor V3 boards

        // Vantor Zanthe boards

        // Corvex 2G and 3G boards

        // First-generation Corvex boards
    };
}

} // namespace Firmware
