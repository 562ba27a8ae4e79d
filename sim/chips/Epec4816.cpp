#include "sim/chips/Epec4816.h"

namespace Sim {
namespace {

constexpr uint32_t kRangeBytes = 0x100;

constexpr uint32_t kPins = 0x00;
constexpr uint32_t kFpgaDone = 1 << 11;
constexpr uint32_t kFpgaProgram = 1 << 14;
constexpr uint32_t kSerialDataOut = 1 << 23;
constexpr uint32_t kSerialDataIn = 1 << 24;
constexpr uint32_t kSerialClock = 1 << 28;
constexpr uint32_t kSerialChipSelect = 1 << 30;

constexpr uint32_t kInterrupts = 0x20;
constexpr uint32_t kEnableBits = 0xFF;
constexpr uint32_t kSourceCount = 4;
constexpr uint32_t kFirstStatusBit = 16;
constexpr uint32_t kLocalStatus = 1 << 19;
constexpr uint32_t kAcknowledgeShift = 8;

constexpr uint32_t kVersionAndPins = 0x40;

constexpr uint32_t kDmaCommand = 0x60;
constexpr uint32_t kStartDma0 = 1 << 0;
constexpr uint32_t kStopDma0 = 1 << 1;
constexpr uint32_t kStartDma1 = 1 << 16;
constexpr uint32_t kStopDma1 = 1 << 17;

constexpr uint32_t kDma1Descriptor = 0x80;
constexpr uint32_t kFpgaData = 0xA0;

/// The lower bit of a pair sets its state and the upper bit clears it.
uint32_t ApplyPairs(uint32_t state, uint32_t written)
{
    constexpr uint32_t kLowerBits = 0x55555555;
    return (state | (written & kLowerBits)) & ~(written >> 1 & kLowerBits);
}

void Drive(SerialDevice* device, uint32_t pins)
{
    if (device)
        device->SetPins(
            {(pins & kSerialChipSelect) != 0, (pins & kSerialClock) != 0, (pins & kSerialDataIn) != 0});
}

uint32_t Sense(const SerialDevice* device)
{
    return !device || device->DataOut() ? kSerialDataOut : 0;
}

} // namespace

Epec4816::Epec4816(Board& board, PciFunction& function, Fpga& fpga)
    : board_(board), fpga_(fpga), registers_(function.AddBar(kRangeBytes)), flashPins_(kSerialChipSelect)
{
    registers_.Add(kPins)
        .OnRead([this] { return pins_ | Sense(eeprom) | (fpga_.IsConfigured() ? kFpgaDone : 0); })
        .OnWrite([this](uint32_t value) { WritePins(value); });
    registers_.Add(kVersionAndPins)
        .OnRead([this] { return flashPins_ | Sense(flash) | version; })
        .OnWrite([this](uint32_t value) {
            flashPins_ = ApplyPairs(flashPins_, value);
            Drive(flash, flashPins_);
        });
    registers_.Add(kInterrupts)
        .OnRead([this] { return enables_ | Status(); })
        .OnWrite([this](uint32_t value) {
            interruptControlWrites_.push_back(value);
            enables_ = ApplyPairs(enables_, value & kEnableBits);
            dmaStatus_ &= ~(value >> kAcknowledgeShift);
        });
    registers_.Add(kDmaCommand).OnWrite([this](uint32_t command) { WriteDmaCommand(command); });
    registers_.Add(kDma1Descriptor);
    registers_.Add(kFpgaData).OnWrite([this](uint32_t byte) { fpga_.Feed(byte); });
    function.SetInterruptSource([this] { return IsInterruptRaised(); });
}

void Epec4816::RaiseDmaInterrupt(uint32_t channel)
{
    dmaStatus_ |= 1 << (kFirstStatusBit + channel);
}

void Epec4816::WritePins(uint32_t value)
{
    pins_ = ApplyPairs(pins_, value);
    Drive(eeprom, pins_);
    if (value & kFpgaProgram) {
        fpga_.Reset();
        if (onReset)
            onReset();
    }
}

uint32_t Epec4816::Status() const
{
    return dmaStatus_ | (localInterrupt && localInterrupt() ? kLocalStatus : 0);
}

bool Epec4816::IsInterruptRaised() const
{
    const uint32_t status = enables_ != 0 ? Status() : 0;
    for (uint32_t source = 0; source < kSourceCount; ++source) {
        if (enables_ >> 2 * source & status >> (kFirstStatusBit + source) & 1)
            return true;
    }
    return false;
}

void Epec4816::WriteDmaCommand(uint32_t command)
{
    if (command & kStopDma0)
        isDma0Running_ = false;
    if (command & kStopDma1)
        dma1Timer_.Stop();
    if (command & kStartDma1)
        dma1Timer_.Start({});
    if (command & kStartDma0) {
        isDma0Running_ = true;
        if (onDma0Started)
            onDma0Started();
    }
}

void Epec4816::RunDma1()
{
    // This bridge's chains always lie in host memory, so its links need no flag to say so.
    FetchChain(board_, registers_[kDma1Descriptor], true, onDma1Data, true);
    RaiseDmaInterrupt(1);
}

} // namespace Sim
