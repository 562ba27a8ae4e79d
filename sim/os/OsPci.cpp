// The OS layer: configuration space, registers and interrupts.
#include "RegisterAccess.h"
#include "sim/os/Services.h"

using namespace Sim;

namespace {

constexpr int32_t kNoSuchLine = -22;

PciBus& TheBus()
{
    return Machine::Current().Bus();
}

void Write(void* address, uint32_t value, uint32_t widthBytes)
{
    TheBus().Write(address, value, widthBytes);
    DeferredHold& hold = Machine::Current().Hold();
    if (InterruptLine::IsInRoutine() && hold.IsArmed()) {
        if (const std::optional<uint32_t> offset = TheBus().OffsetOf(address))
            hold.Reach(DeferredHold::Point::RegisterWritten, *offset);
    }
}

} // namespace

int32_t OsPciReadConfigWord(OsPciDevice* device, uint32_t offset, uint16_t* value)
{
    const PciFunction& function = PciFunction::FromHandle(device);
    *value = function.ReadConfig(offset) | function.ReadConfig(offset + 1) << 8;
    return 0;
}

int32_t OsPciReadConfigByte(OsPciDevice* device, uint32_t offset, uint8_t* value)
{
    *value = PciFunction::FromHandle(device).ReadConfig(offset);
    return 0;
}

int32_t OsPciWriteConfigByte(OsPciDevice* device, uint32_t offset, uint8_t value)
{
    PciFunction::FromHandle(device).WriteConfig(offset, value);
    return 0;
}

void* OsMapUncachedIoSpace(uint64_t physicalAddress, uint32_t lengthBytes)
{
    void* mapping = AllocationFails() ? nullptr : TheBus().Map(physicalAddress, lengthBytes);
    return mapping ? Track(mapping, "register mapping") : nullptr;
}

void OsUnmapUncachedIoSpace(void* mapping, uint32_t)
{
    if (TheLedger().Remove(mapping, "register mapping"))
        TheBus().Unmap(mapping);
}

uint8_t TqReadRegister8(const void* address)
{
    return TheBus().Read(address, 1);
}

uint16_t TqReadRegister16(const void* address)
{
    return TheBus().Read(address, 2);
}

uint32_t TqReadRegister32(const void* address)
{
    return TheBus().Read(address, 4);
}

void TqWriteRegister8(void* address, uint8_t value)
{
    Write(address, value, 1);
}

void TqWriteRegister16(void* address, uint16_t value)
{
    Write(address, value, 2);
}

void TqWriteRegister32(void* address, uint32_t value)
{
    Write(address, value, 4);
}

// An interrupt's handle is the number of its line.

int32_t OsRequestIrq(OsIrqHandle* handle, uint32_t line, const char*, OsInterruptHandler* handler)
{
    InterruptLine* interrupt = TheBus().Line(line);
    if (!interrupt)
        return kNoSuchLine;
    *handle = line;
    interrupt->Connect(Track(handler, "interrupt routine"));
    return 0;
}

void OsFreeIrq(OsIrqHandle handle, OsInterruptHandler* handler)
{
    InterruptLine* interrupt = TheBus().Line(handle);
    if (interrupt && TheLedger().Remove(handler, "interrupt routine"))
        interrupt->Disconnect(handler);
}

bool OsSynchronizeIrqExecution(bool (*routine)(void*), void* context, OsIrqHandle handle, uint32_t)
{
    InterruptLine* interrupt = TheBus().Line(handle);
    if (!interrupt) {
        Fail("OsSynchronizeIrqExecution with the unknown handle %u", handle);
        return false;
    }
    auto lock = interrupt->TryExcludeRoutines();
    if (!lock.owns_lock()) {
        Machine::Current().Hold().NoteExcludedThread();
        lock.lock();
    }
    ++spinLockDepth;
    const bool result = routine(context);
    --spinLockDepth;
    return result;
}
