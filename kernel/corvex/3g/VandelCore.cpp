// The Corvex Vandel core.
#include "corvex/3g/BoardClasses3G.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxvandel";

constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x3EDE00,
    .hostPageLimit = 16094,
    .hostDescriptorLimit = 0x3EDDFF,
    .routineThreshold = 0x3EDDFE,
    .commonBufferBytes = 0x7E000,
    .serialPorts = 1,
};

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Vandel driver\n",
    .unloadMessage = "Unloading Corvex Vandel Driver\n",
    .procBanner = "Zendrel Corvex Vandel Driver Version",
    .createDevice = Framework::CreateBoard<Corvex::CorvexFm1Device, Corvex::kDriverName>,
};
