// The Orvane build of the V3 core.
#include "framework/Core.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {
namespace {

constexpr V3Model kOrvane{
    .driverName = "orvane",
    .messagePrefix = "ORVANE.SYS",
    .typeLine = "Type: VANTOR Orvane\n",
    .descriptorSlots = 0x80000,
    .widthAlignment = 8,
    .engineCount = 2,
    .hasSerialPorts = true,
};

} // namespace
} // namespace V3

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = "orvane",
    .loadMessage = "Loading VANTOR Orvane driver\n",
    .unloadMessage = "Unloading VANTOR Orvane Driver\n",
    .procBanner = "Zendrel VANTOR Orvane driver version",
    .createDevice = Framework::CreateFromBuild<V3::kOrvane, V3::CreateV3Device>,
};
