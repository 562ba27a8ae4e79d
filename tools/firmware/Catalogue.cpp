#include "firmware/Catalogue.h"

#include "firmware/Corvex.h"
#include "firmware/FirmwareImages.h"
#include "firmware/Pellian.h"
#include "firmware/V3.h"
#include "firmware/VideoBridge.h"
#include "firmware/Zanthe.h"

#include <algorithm>

namespace Firmware {

namespace {

/// Adds the firmware file of each V3 record, before those of the Zanthe boards.
std::vector<File> WithV3Files(std::vector<File> files)
{
    auto at = std::ranges::find(files, "hard/ebn2.bin", &File::path);
    for (const Protocol::V3::BoardRecord& record : Protocol::V3::kBoards) {
        at = files.insert(at, {std::string("hard/") + record.title + ".hfm", MakeV3Firmware(record)});
        ++at;
    }
    return files;
}

} // namespace

std::vector<File> Catalogue()
{
    return WithV3Files({
        // Pellian boards on the Bt878
        {"hard/jask.hfm", MakeJaskFirmware()},

        // Pellian video-bridge boards
        {"hard/Wardel.hfm", MakeWardelFirmware()},
        {"hard/Talvo.hfm", MakeTalvoFirmware()},
        {"eeprom/video-bridge.bin", MakeVideoBridgeEeprom()},

        // Vantor Zanthe boards
        {"hard/ebn2.bin", MakeEbonBitstream()},
        {"hard/wenn.bin", MakeWennBitstream()},
        {"eeprom/ebon.bin", MakeZantheSerialMemory("EBON")},
        {"eeprom/wenn.bin", MakeZantheSerialMemory("WENN")},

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
    });
}

} // namespace Firmware
