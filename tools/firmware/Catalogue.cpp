#include "firmware/Catalogue.h"

namespace Firmware {

std::vector<File> Catalogue()
{
    return {
        // Pellian boards on the Bt878

        // Pellian video-bridge boards

        // Vantor V3 boards

        // Vantor Zanthe boards

        // Corvex 2G and 3G boards

        // First-generation Corvex boards
    };
}

} // namespace Firmware
