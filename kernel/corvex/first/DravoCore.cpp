// The Corvex Dravo core.
#include "corvex/first/CorvexDevice.h"
#include "framework/Core.h"

namespace Corvex {

constexpr char kDriverName[] = "cxdravo";

// What the engine shared with the later boards reads of a build.
constinit const CorvexBuild kBuild{
    .driverName = kDriverName,
    .slotsPerGrabber = 0x80000,
    .hostPageLimit = 2048,
    .hostDescriptorLimit = 0x7FFFF,
    .routineThreshold = 0x7FFFF,
    .commonBufferBytes = 4096,
    .serialPorts = 2,
};

namespace FirstGeneration {
namespace {

uint32_t VariantOf(uint32_t ids)
{
    switch (ids) {
    case 0x1A6E0303: return 4;
    case 0x1A6E0300: return 2;
    default: return 1;
    }
}

int32_t TypeLine(char* buffer, uint32_t variant)
{
    const char* generation = variant == 1 ? "" : " 2";
    return OsSprintf(buffer, "Type: Corvex Dravo%s%s\n", generation, variant == 4 ? " cPCI" : "");
}

} // namespace

constinit const FirstBuild kFirstBuild{
    .kind = BoardKind::Dravo,
    .messagePrefix = "CXDRAVO.SYS",
    .slotCount = 0x80000,
    .hostPageLimit = 2048,
    .hostTablePageLimit = 8,
    .descriptorLimit = 0x7FFFF,
    .secondHalfIndex = 0x40000,
    .serialPorts = 2,
    .variantOf = VariantOf,
    .typeLine = TypeLine,
};

} // namespace FirstGeneration

} // namespace Corvex

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = Corvex::kDriverName,
    .loadMessage = "Loading Corvex Dravo driver\n",
    .unloadMessage = "Unloading Corvex Dravo Driver\n",
    .procBanner = "Zendrel Corvex Dravo Driver Version",
    .createDevice = Framework::CreateBoard<Corvex::FirstGeneration::CCorvexDevice, Corvex::kDriverName>,
};
