// The video function's register requests and its side of the I2C queue.
#include "C878Video.h"
#include "I2CDevices.h"
#include "Registers.h"

namespace Bt878 {
namespace {

/// The parts of an address in the I2C space.
struct I2CRegister {
    explicit I2CRegister(uint32_t address)
        : device(address & 0xFF), subAddress(address >> 8 & 0xFF), sizeField(address >> 16 & 0xFF)
    {
    }

    /// For the PSoC the size field is a byte count; for all others it only says "two bytes".
    uint8_t DataBytes() const { return sizeField != 0 ? 2 : 1; }

    uint8_t device;
    uint8_t subAddress;
    uint8_t sizeField;
};

/// Bits 31-8 of the I2C register for the command's next transaction.
uint32_t TransactionBytes(const I2CCommand& command)
{
    const uint32_t address = uint32_t{command.address} << kI2CAddressShift;
    if (command.IsRead()) {
        return address | kI2CRead;
    }
    if (command.position > 0) {
        return uint32_t{command.bytes[command.position]} << kI2CByte0Shift;
    }
    return address | command.bytes[0] << kI2CByte1Shift | command.bytes[1] << kI2CByte2Shift;
}

/// The control bits that string the transactions of one command together.
uint32_t TransactionFlags(const I2CCommand& command)
{
    uint32_t flags = command.position > 0 ? kI2CNoStart : 0;
    if (command.count - command.position > 1) {
        flags |= kI2CThirdByte;
        if (command.IsRead() || command.count > 2) {
            flags |= kI2CNoStop;
        }
    }
    return flags;
}

} // namespace

void C878Video::ModifyRegister(Register reg, uint32_t mask, uint32_t value)
{
    window_.Modify(reg, mask, value & mask);
}

void C878Video::ModifySynchronised(Register reg, uint32_t mask, uint32_t value)
{
    Synchronised([&] { ModifyRegister(reg, mask, value); });
}

bool C878Video::ReadCachedRegister(uint32_t address, uint32_t& value)
{
    if ((address & kI2cSpace) == kI2cSpace) {
        value = ReadCached(static_cast<uint16_t>(address));
        return true;
    }
    if (!window_.Contains(Register{address})) {
        return false;
    }
    value = window_.Read(Register{address});
    return true;
}

int32_t C878Video::ReadRegister(uint32_t address, const IoRequest& request)
{
    if (!request.HasRoomFor<uint32_t>()) {
        return kInvalid;
    }
    if (address >= kI2cSpace) {
        return ReadI2CRegister(address, request);
    }
    return window_.Contains(Register{address}) ? request.Reply(window_.Read(Register{address})) : kInvalid;
}

int32_t C878Video::ReadI2CRegister(uint32_t address, const IoRequest& request)
{
    const I2CRegister target(address);
    uint8_t bytes[2] = {};
    bool read = false;
    switch (target.device) {
    case kRepeatedStartDevice:
        I2CSetFrequency(kI2CStandardHz);
        I2CSetNoStop(true);
        read = WriteAndWait(I2CCommand::Write(target.device, target.subAddress));
        I2CSetNoStop(false);
        read = ReadAndWait(target.device, target.DataBytes(), bytes) && read;
        break;
    case kPsoc:
        if (request.outputSize < target.sizeField) {
            return kInvalid;
        }
        I2CSetFrequency(kI2CStandardHz);
        read = ReadAtAndWait(target.device, target.subAddress, sizeof bytes, bytes);
        break;
    default: read = ReadAndWait(target.device, target.DataBytes(), bytes); break;
    }
    if (!read) {
        return kRefused;
    }
    const uint32_t value = bytes[0] | bytes[1] << 8;
    OsMemSet(request.output, 0, request.outputSize);
    return request.Reply(target.device == kPsoc ? PsocValue(value) : value);
}

int32_t C878Video::WriteRegisterList(const IoRequest& request)
{
    if (request.inputSize < sizeof(RegisterWrite)) {
        return kRefused;
    }
    RegisterWrite entry{};
    for (IoRequest rest = request; rest.Read(entry); rest = SkipInput(rest, sizeof entry)) {
        if (entry.address >= kI2cSpace) {
            WriteI2CRegister(entry);
        } else if (window_.Contains(Register{entry.address})) {
            ModifySynchronised(Register{entry.address}, entry.mask, entry.value);
        } else {
            return kInvalid;
        }
    }
    return 0;
}

void C878Video::WriteI2CRegister(const RegisterWrite& entry)
{
    const I2CRegister target(entry.address);
    const uint32_t value = entry.value;
    if (target.device == kRepeatedStartDevice) {
        I2CCommand write = I2CCommand::Write(target.device, target.subAddress, value, value >> 8);
        write.count = 1 + target.DataBytes();
        WriteAndWait(write);
    } else if (target.device != kPsoc) {
        I2CCommand write = I2CCommand::Write(target.device, value >> 24, value >> 16);
        write.count = target.DataBytes();
        SharedWriteAndWait(write, entry.mask >> 16);
    } else if (target.sizeField <= I2CCommand::kMaxWriteBytes) {
        I2CCommand write = I2CCommand::Write(target.device, value >> 16, value >> 8, value);
        write.count = target.sizeField;
        I2CSetFrequency(kI2CStandardHz);
        WriteAndWait(write);
    }
}

void C878Video::I2CSetFrequency(uint32_t frequencyHz)
{
    constexpr uint32_t kHighestSlowHz = 300000;

    const uint32_t rate = frequencyHz > kHighestSlowHz ? kI2CFastRate : 0;
    Synchronised([&] { i2cControl_ = kI2CHardwareMode | kI2CLinesReleased | rate; });
}

void C878Video::I2CSetNoStop(bool noStop)
{
    Synchronised([&] { i2cControl_ = (i2cControl_ & ~kI2CNoStop) | (noStop ? kI2CNoStop : 0); });
}

void C878Video::I2CHardwareStartTransaction(const I2CCommand& command)
{
    // The PSoC answers in software and holds the clock low meanwhile.
    const uint32_t stretching = cardType_ == CardType::Jask ? kI2CClockStretching : 0;
    window_.Write(kI2C, TransactionBytes(command) | TransactionFlags(command) | i2cControl_ | stretching);
}

uint8_t C878Video::I2CHardwareGetReadResult()
{
    return static_cast<uint8_t>(window_.Read(kI2C) >> kI2CByte2Shift);
}

void C878Video::I2CActivateCache(bool active)
{
    if (active) {
        EnableInterrupts(kIrqVsync);
    } else {
        DisableInterrupts(kIrqVsync);
    }
}

} // namespace Bt878
