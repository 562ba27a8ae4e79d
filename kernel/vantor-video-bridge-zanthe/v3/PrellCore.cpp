// The Prell build of the V3 core.
#include "framework/Core.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {
namespace {

constexpr V3Model kPrell{
    .driverName = "prell",
    .messagePrefix = "PRELL.SYS",
    .typeLine = "Type: VANTOR Prell\n",
    .descriptorSlots = 0x80000,
    .widthAlignment = 8,
    .engineCount = 1,
    .hasSerialPorts = false,
};

} // namespace
} // namespace V3

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = "prell",
    .loadMessage = "Loading VANTOR Prell driver\n",
    .unloadMessage = "Unloading VANTOR Prell Driver\n",
    .procBanner = "Zendrel VANTOR Prell driver version",
    .createDevice = Framework::CreateFromBuild<V3::kPrell, V3::CreateV3Device>,
};
