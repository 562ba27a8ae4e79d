// The Rapidko Tintara core.
#include "corvex/first/CorvexDevice.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxtntra";

// What the engine shared with the later boards reads of a build.
constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x60000,
    .hostPageLimit = 1536,
    .hostDescriptorLimit = 0x5FFFF,
    .routineThreshold = 0x5FFFF,
    .commonBufferBytes = 4096,
    .serialPorts = 1,
};

namespace FirstGeneration {
namespace {

uint32_t VariantOf(uint32_t ids)
{
    return ids == 0x1A6E0304 ? 3 : 1;
}

int32_t TypeLine(char* buffer, uint32_t variant)
{
    return OsSprintf(buffer, "Type: Rapidko Tintara%s\n", variant == 1 ? "" : " cPCI");
}

} // namespace

constinit const FirstBuild kFirstBuild{
    .kind = BoardKind::Tintara,
    .messagePrefix = "CXTNTRA.SYS",
    .slotCount = 0x60000,
    .hostPageLimit = 1536,
    .hostTablePageLimit = 6,
    .descriptorLimit = 0x5FFFF,
    .secondHalfIndex = 0x30000,
    .serialPorts = 1,
    .variantOf = VariantOf,
    .typeLine = TypeLine,
};

} // namespace FirstGeneration

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Rapidko Tintara driver\n",
    .unloadMessage = "Unloading Rapidko Tintara Driver\n",
    .procBanner = "Zendrel Rapidko Tintara Version",
    .createDevice = Framework::CreateBoard<Corvex::FirstGeneration::CCorvexDevice, Corvex::kDriverName>,
};
