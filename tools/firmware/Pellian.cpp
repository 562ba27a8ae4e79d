#include "firmware/Pellian.h"

namespace Firmware {
namespace {

constexpr uint16_t kJaskPsocVersion = 0x0100;

} // namespace

Bytes MakeJaskFirmware()
{
    return HfmBuilder().AddPsoc({}, kJaskPsocVersion).Build();
}

} // namespace Firmware
