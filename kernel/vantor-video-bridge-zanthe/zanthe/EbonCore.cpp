// The Vantor Ebon build of the Zanthe core.
#include "framework/Core.h"
#include "vantor-video-bridge-zanthe/zanthe/ZantheDevice.h"

namespace Zanthe {
namespace {

constexpr char kDriverName[] = "ebon";

} // namespace

constinit const Build kBuild{
    .driverName = kDriverName,
    .messagePrefix = "EBON",
    .typeLine = "Type: VANTOR Ebon%s\n",
    .readsVariant = true,
};

} // namespace Zanthe

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Zanthe::kDriverName,
    .loadMessage = "Loading VANTOR Ebon driver\n",
    .unloadMessage = "Unloading VANTOR Ebon Driver\n",
    .procBanner = "Zendrel VANTOR Ebon Driver Version",
    .createDevice = Framework::CreateBoard<Zanthe::CZantheDevice, Zanthe::kDriverName>,
    .noSerialPortMessage = "VANTOR COM PORT: NOT IMPLEMENTED\n",
};
