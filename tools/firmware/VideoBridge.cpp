#include "firmware/VideoBridge.h"

#include "protocol/VideoBridgeRequests.h"

using namespace Protocol::VideoBridge;

namespace Firmware {
namespace {

constexpr uint32_t kVendorBits = 0x1A6E << 16;
constexpr uint32_t kSubsystemId = 1;
constexpr uint16_t kPsocVersion = 0x0103;

/// A configured FPGA shows its design's revision in the low half of its signature register.
constexpr FpgaLoad kFpgaLoad{
    .portOffset = 0x1F000, .checkBar = 1, .checkOffset = 0x1B000, .checkMask = 0xFFFF, .expected = 1};

Bytes MakeFirmware(std::string_view design, std::initializer_list<uint16_t> deviceIds)
{
    HfmBuilder builder;
    for (const uint16_t deviceId : deviceIds) {
        HfmEntry decoderCode{};
        decoderCode.ids = {kVendorBits | deviceId, kVendorBits | kSubsystemId, 0};
        decoderCode.type = HfmEntryType::DecoderCode;
        builder.AddFpga(decoderCode.ids, kFpgaLoad, MakeBitstream(design))
            .Add(decoderCode, MakeFiller(4 * kCommandLineBytes, deviceId));
        // The PCI Talvo is the one model that never had a PSoC.
        if (deviceId != kTalvo)
            builder.AddPsoc(decoderCode.ids, kPsocVersion);
    }
    return builder.Build();
}

} // namespace

Bytes MakeWardelFirmware()
{
    return MakeFirmware("Wardel", {kWardel, kWardelRc, kWardelPcie, kWardelRcPcie});
}

Bytes MakeTalvoFirmware()
{
    return MakeFirmware("Talvo", {kTalvo, kTalvoPlusPcie});
}

Bytes MakeVideoBridgeEeprom()
{
    constexpr size_t kEvolutionOffset = kIdentityOffset + 30;
    return EepromImage(kEepromBytes).PutText(kEvolutionOffset, "B02").Build();
}

} // namespace Firmware
