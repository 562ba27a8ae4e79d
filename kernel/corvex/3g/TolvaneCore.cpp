// The Corvex Tolvane core.
#include "corvex/3g/BoardClasses3G.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxb2";

constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x1EBE00,
    .hostPageLimit = 7870,
    .hostDescriptorLimit = 0x1EBDFF,
    .routineThreshold = 0x1EBDFE,
    .commonBufferBytes = 0x3E000,
    .serialPorts = 2,
};

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Tolvane driver\n",
    .unloadMessage = "Unloading Corvex Tolvane Driver\n",
    .procBanner = "Zendrel Corvex Tolvane Driver Version",
    .createDevice = Framework::CreateBoard<Corvex::CorvexB2Device, Corvex::kDriverName>,
};
