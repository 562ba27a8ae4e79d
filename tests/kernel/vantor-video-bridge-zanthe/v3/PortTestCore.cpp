// The Orvane core, built so that the serial-port minors reach its first two ports.
#include "framework/Core.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace {

constexpr V3::V3Model kOrvaneWithPorts{
    .driverName = "orvaneports",
    .messagePrefix = "ORVANE.SYS",
    .typeLine = "Type: VANTOR Orvane\n",
    .descriptorSlots = 0x80000,
    .widthAlignment = 8,
    .engineCount = 2,
    .hasSerialPorts = true,
    .servesPortMinors = true,
};

Framework::CBoardDevice* Create(uint32_t index)
{
    return V3::CreateV3Device(kOrvaneWithPorts, index);
}

} // namespace

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = "orvaneports",
    .loadMessage = "Loading VANTOR Orvane driver\n",
    .unloadMessage = "Unloading VANTOR Orvane Driver\n",
    .procBanner = "Zendrel VANTOR Orvane driver version",
    .createDevice = Create,
};
