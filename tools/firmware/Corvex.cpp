#include "firmware/Corvex.h"

#include "protocol/CorvexRequests.h"

#include <stdexcept>

using namespace Protocol::Corvex;

namespace Firmware {
namespace {

uint16_t DeviceIdOf(std::string_view design)
{
    constexpr std::pair<std::string_view, uint16_t> kDesigns[] = {
        {"cfa", kCfaPcie},     {"quillo", kQuillo}, {"fenn", kFenn},
        {"tolvane", kTolvane}, {"osker", kOsker},   {"vandel", kVandel},
    };
    for (const auto& [name, id] : kDesigns) {
        if (name == design)
            return id;
    }
    throw std::invalid_argument("no Corvex design " + std::string(design));
}

} // namespace

Bytes MakeCorvexFirmware(std::string_view design)
{
    const FpgaLoad load{.portOffset = kConfigurationPort,
                        .checkBar = 1,
                        .checkOffset = kSignatureOffset,
                        .checkMask = 0xFFFF,
                        .expected = kSignature};
    HfmBuilder builder;
    for (const uint32_t configuration : {0u, 1u}) {
        const HfmIds ids{DeviceIdOf(design), kSubsystemId, configuration};
        builder.AddFpga(ids, load, MakeBitstream(design, configuration)).AddPsoc(ids, kPsocVersion);
    }
    return builder.Build();
}

Bytes MakeCorvexEeprom()
{
    return EepromImage(kIdentityBytes).PutText(0, "CORVEX").PutNumber(16, 0x20261228).Build();
}

} // namespace Firmware
