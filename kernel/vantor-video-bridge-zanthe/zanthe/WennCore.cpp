// The Vantor Wenn build of the Zanthe core.
#include "framework/Core.h"
#include "vantor-video-bridge-zanthe/zanthe/ZantheDevice.h"

namespace Zanthe {
namespace {

constexpr char kDriverName[] = "wenn";

} // namespace

constinit const Build kBuild{
    .driverName = kDriverName,
    .messagePrefix = "WENN",
    .typeLine = "Type: VANTOR Wenn\n",
    .readsVariant = false,
};

} // namespace Zanthe

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Zanthe::kDriverName,
    .loadMessage = "Loading VANTOR Wenn driver\n",
    .unloadMessage = "Unloading VANTOR Wenn Driver\n",
    .procBanner = "Zendrel VANTOR Wenn Version",
    .createDevice = Framework::CreateBoard<Zanthe::CZantheDevice, Zanthe::kDriverName>,
    .noSerialPortMessage = "VANTOR COM PORT: NOT IMPLEMENTED\n",
};
