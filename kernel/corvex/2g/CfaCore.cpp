// The Corvex Rapidko CFA PCIe core.
#include "corvex/2g/BoardClasses2G.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxcfae";

constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x1FC000,
    .hostPageLimit = 8128,
    .hostDescriptorLimit = 0x1FBFFF,
    .routineThreshold = 0x1FBFFE,
    .commonBufferBytes = 0x40000,
    .serialPorts = 1,
};

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Rapidko CFA PCIe driver\n",
    .unloadMessage = "Unloading Corvex Rapidko CFA PCIe Driver\n",
    .procBanner = "Zendrel Corvex Rapidko CFA PCIe Driver Version",
    .createDevice = Framework::CreateBoard<Corvex::CorvexCfaPcieDevice, Corvex::kDriverName>,
};
