#include "firmware/V3.h"

#include "protocol/V3Requests.h"

using namespace Protocol::V3;

namespace Firmware {
namespace {

constexpr uint16_t kPsocVersion = 0x0201;
constexpr uint32_t kSecondVariant = 1;
/// The bridge's control register shows on its user input whether the FPGA is configured.
constexpr uint32_t kBridgeControl = 0x6C;
constexpr uint32_t kUserInput = 1u << 17;
constexpr FpgaLoad kFpgaLoad{.portOffset = 0x14000,
                             .checkBar = 0,
                             .checkOffset = kBridgeControl,
                             .checkMask = kUserInput,
                             .expected = kUserInput};

} // namespace

Bytes MakeV3Firmware(const BoardRecord& record)
{
    HfmBuilder builder;
    for (const uint16_t deviceId : {record.deviceId, record.secondDeviceId}) {
        if (deviceId == 0)
            continue;
        builder.AddFpga({deviceId, record.subsystemId, 0}, kFpgaLoad, MakeBitstream(record.title))
            .AddPsoc({deviceId, record.subsystemId, 0}, kPsocVersion);
        // A second variant of the design, which IOCTL_TQ_CONFIGURE_FPGA selects.
        builder.AddFpga({deviceId, record.subsystemId, kSecondVariant}, kFpgaLoad,
                        MakeBitstream(record.title, kSecondVariant));
    }
    return builder.Build();
}

} // namespace Firmware
