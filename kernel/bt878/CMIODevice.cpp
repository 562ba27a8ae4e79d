#include "CMIODevice.h"

namespace Bt878 {
namespace {

constexpr uint8_t kModuleAddresses[kMioSlotCount] = {0x30, 0x31, 0x32, 0x33, 0x37, 0x34};
constexpr uint32_t kBindleSlot = kDigitalModuleCount;

// A command is one of these with the bits of the lines.
constexpr uint8_t kDigitalSet = 0x40;
constexpr uint8_t kDigitalClear = 0x50;
constexpr uint8_t kBindleSet = 0x00;
constexpr uint8_t kBindleClear = 0x40;

constexpr uint8_t kDigitalTopLine = 0x08;
constexpr uint8_t kBindleTopLine = 0x20;

constexpr uint8_t LinesUpTo(uint8_t topLine)
{
    return 2 * topLine - 1;
}

/// Whether the module of `slot` acknowledges a command that switches its first line off.
bool Answers(CI2CQueue& master, uint32_t slot)
{
    constexpr uint8_t kFirstLine = 0x01;

    const uint8_t clear = slot == kBindleSlot ? kBindleClear : kDigitalClear;
    return master.WriteAndWait(I2CCommand::Write(kModuleAddresses[slot], clear | kFirstLine));
}

} // namespace

CMIODevice::CMIODevice(CI2CQueue& master, uint8_t address, uint8_t topLine, uint8_t clearAll)
    : master_(master), address_(address), topLine_(topLine)
{
    master_.WriteAndWait(I2CCommand::Write(address, clearAll));
}

bool CMIODevice::SetBit(uint8_t line, bool value)
{
    if (!IsLine(line) || line == topLine_) {
        return false;
    }
    const CGuard lock(mutex_);
    if (((outputs_ & line) != 0) != value) {
        outputs_ ^= line;
        master_.WriteAndWait(I2CCommand::Write(address_, Command(line, value)));
    }
    return true;
}

bool CMIODevice::GetBit(uint8_t line, bool& value)
{
    if (!IsLine(line)) {
        return false;
    }
    const CGuard lock(mutex_);
    master_.ReadAndWait(address_, 1, &inputs_);
    value = (inputs_ & line) != 0;
    return true;
}

CMIO::CMIO(CI2CQueue& master, uint8_t address)
    : CMIODevice(master, address, kDigitalTopLine, kDigitalClear | LinesUpTo(kDigitalTopLine))
{
}

uint8_t CMIO::Command(uint8_t line, bool value) const
{
    return (value ? kDigitalSet : kDigitalClear) | line;
}

CMIOBindle::CMIOBindle(CI2CQueue& master)
    : CMIODevice(master, kModuleAddresses[kBindleSlot], kBindleTopLine,
                 kBindleClear | LinesUpTo(kBindleTopLine))
{
}

uint8_t CMIOBindle::Command(uint8_t line, bool value) const
{
    return (value ? kBindleSet : kBindleClear) | line;
}

uint32_t CheckMioModule(CI2CQueue& master)
{
    uint32_t mask = 0;
    for (uint32_t slot = 0; slot < kMioSlotCount; ++slot) {
        if (Answers(master, slot)) {
            mask |= 1 << slot;
        }
    }
    return mask;
}

bool ProbeMioModules(CI2CQueue& master, COwned<CMIODevice> (&slots)[kMioSlotCount])
{
    for (COwned<CMIODevice>& slot : slots) {
        slot.Reset();
    }
    for (uint32_t slot = 0; slot < kDigitalModuleCount; ++slot) {
        if (!Answers(master, slot)) {
            continue;
        }
        slots[slot].Reset(new (PagedPool) CMIO(master, kModuleAddresses[slot]));
        if (!slots[slot]) {
            return false;
        }
    }
    if (!Answers(master, kBindleSlot)) {
        return true;
    }
    slots[kBindleSlot].Reset(new (PagedPool) CMIOBindle(master));
    return static_cast<bool>(slots[kBindleSlot]);
}

} // namespace Bt878
