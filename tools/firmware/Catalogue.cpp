#include "firmware/Catalogue.h"

#include "firmware/Corvex.h"
#include "firmware/FirmwareImages.h"
#include "firmware/Pellian.h"
#include "firmware/V3.h"
#include "firmware/VideoBridge.h"
#include "firmware/Zanthe.h"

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
        {"hard/Prell.hfm", MakePrellFirmware()},
        {"hard/Corrin.hfm", MakeCorrinFirmware()},
        {"hard/Orvane.hfm", MakeOrvaneFirmware()},

        // Vantor Zanthe boards
        {"hard/ebn2.bin", MakeEbonBitstream()},
        {"hard/wenn.bin", MakeWennBitstream()},
        {"eeprom/ebon.bin", MakeZantheSerialMemory("Ebon")},
        {"eeprom/wenn.bin", MakeZantheSerialMemory("Wenn")},

        // Corvex 2G and 3G boards
        {"hard/cfa.hfm", MakeCorvexFirmware("cfa")},
        {"hard/quillo.hfm", MakeCorvexFirmware("quillo")},
        {"hard/fenn.hfm", MakeCorvexFirmware("fenn")},
        {"hard/tolvane.hfm", MakeCorvexFirmware("tolvane")},
        {"hard/osker.hfm", MakeCorvexFirmware("osker")},
        {"hard/vandel.hfm", MakeCorvexFirmware("vandel")},
        {"eeprom/corvex.bin", MakeCorvexEeprom()},

        // First-generation Corvex boards
        {"hard/tarn.bin", MakeBitstream("tarn")},
        {"hard/dravo.bin", MakeBitstream("dravo")},
        {"hard/tintara.bin", MakeBitstream("tintara")},
    };
}

} // namespace Firmware
