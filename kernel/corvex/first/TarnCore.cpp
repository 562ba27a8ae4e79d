// The Corvex Tarn core.
#include "corvex/first/CorvexDevice.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxtarn";

// What the engine shared with the later boards reads of a build.
constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x40000,
    .hostPageLimit = 1024,
    .hostDescriptorLimit = 0x3FFFF,
    .routineThreshold = 0x3FFFF,
    .commonBufferBytes = 4096,
    .serialPorts = 1,
};

namespace FirstGeneration {
namespace {

uint32_t VariantOf(uint32_t ids)
{
    return ids == 0x1A6E0302 ? 4 : 1;
}

int32_t TypeLine(char* buffer, uint32_t variant)
{
    return OsSprintf(buffer, "Type: Corvex Tarn%s%s\n", "", variant == 4 ? " cPCI" : "");
}

} // namespace

constinit const FirstBuild kFirstBuild{
    .kind = BoardKind::Tarn,
    .messagePrefix = "CXTARN.SYS",
    .slotCount = 0x40000,
    .hostPageLimit = 1024,
    .hostTablePageLimit = 4,
    .descriptorLimit = 0x3FFFF,
    .secondHalfIndex = 0x20000,
    .serialPorts = 1,
    .variantOf = VariantOf,
    .typeLine = TypeLine,
};

} // namespace FirstGeneration

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Tarn driver\n",
    .unloadMessage = "Unloading Corvex Tarn Driver\n",
    .procBanner = "Zendrel Corvex Tarn Version",
    .createDevice = Framework::CreateBoard<Corvex::FirstGeneration::CCorvexDevice, Corvex::kDriverName>,
};
