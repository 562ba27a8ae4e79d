// The Corrin build of the V3 core.
#include "framework/Core.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {
namespace {

constexpr V3Model kCorrin{
    .driverName = "corrin",
    .messagePrefix = "CORRIN.SYS",
    .typeLine = "Type: VANTOR Corrin\n",
    .descriptorSlots = 0x40000,
    .widthAlignment = 4,
    .engineCount = 1,
    .hasSerialPorts = false,
};

} // namespace
} // namespace V3

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = "corrin",
    .loadMessage = "Loading VANTOR Corrin driver\n",
    .unloadMessage = "Unloading VANTOR Corrin Driver\n",
    .procBanner = "Zendrel VANTOR Corrin driver version",
    .createDevice = Framework::CreateFromBuild<V3::kCorrin, V3::CreateV3Device>,
};
