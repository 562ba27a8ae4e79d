// The Corvex Fenn core.
#include "corvex/3g/BoardClasses3G.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxb1";

constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x1EDE00,
    .hostPageLimit = 7902,
    .hostDescriptorLimit = 0x1EDDFF,
    .routineThreshold = 0x1EDDFE,
    .commonBufferBytes = 0x3E000,
    .serialPorts = 1,
};

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Fenn driver\n",
    .unloadMessage = "Unloading Corvex Fenn Driver\n",
    .procBanner = "Zendrel Corvex Fenn Driver Version",
    .createDevice = Framework::CreateBoard<Corvex::CorvexB1Device, Corvex::kDriverName>,
};
