// The Corvex Quillo core.
#include "corvex/2g/BoardClasses2G.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxquillo";

constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0xF0000,
    .hostPageLimit = 3840,
    .hostDescriptorLimit = 0xEFFFF,
    .routineThreshold = 0xEFFFE,
    .commonBufferBytes = 0x1E000,
    .serialPorts = 1,
};

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Quillo driver\n",
    .unloadMessage = "Unloading Corvex Quillo Driver\n",
    .procBanner = "Zendrel Corvex Quillo Driver Version",
    .createDevice = Framework::CreateBoard<Corvex::CorvexQuilloDevice, Corvex::kDriverName>,
};
