#include "framework/Microwire.h"

#include "framework/Spi.h"

namespace Framework {

using enum MicrowirePinOperation::Kind;

namespace {

// An instruction is a start bit, two opcode bits and eight address bits.
constexpr uint32_t kInstructionBits = 11;
constexpr uint32_t kStartBit = 0x400;
constexpr uint32_t kRead = 0x200;
constexpr uint32_t kWrite = 0x100;
constexpr uint32_t kWriteEnable = 0x0C0;
constexpr uint32_t kWriteDisable = 0x000;
constexpr uint32_t kAddressMask = 0xFF;

constexpr uint32_t kWordBits = 16;
constexpr uint32_t kMaxReadyPolls = 10'000'000;

} // namespace

int32_t SpiPinsMicrowireAdapter(const MicrowirePinOperation& operation)
{
    auto* pins = static_cast<SpiPins*>(operation.context);
    switch (operation.operation) {
    case ChipSelect: pins->DriveChipSelect(operation.level); return 0;
    case Clock: pins->DriveSerialClock(operation.level); return 0;
    case DataIn: pins->DriveDataIn(operation.level); return 0;
    case DataOut: return pins->ReadDataOut() ? 1 : 0;
    case Begin:
    case End: return 0;
    }
    return -1;
}

void CMicrowirePort::MicrowireSetPinHandler(MicrowirePinHandler handler, void* context)
{
    CGuard guard(mutex_);
    handler_ = handler;
    context_ = context;
}

bool CMicrowirePort::MicrowireEepromRead(void* words, uint32_t byteCount, uint32_t wordAddress)
{
    CGuard guard(mutex_);
    BeginAccess(byteCount, wordAddress);
    const bool succeeded = ReadWords(static_cast<uint8_t*>(words), byteCount / 2, wordAddress);
    Pin(ChipSelect, false);
    Pin(End);
    return succeeded;
}

bool CMicrowirePort::MicrowireEepromWrite(const void* words, uint32_t byteCount, uint32_t wordAddress)
{
    CGuard guard(mutex_);
    BeginAccess(byteCount, wordAddress);
    StartInstruction(kWriteEnable);
    EndInstruction();
    const bool succeeded = WriteWords(static_cast<const uint8_t*>(words), byteCount / 2, wordAddress);
    if (succeeded) {
        StartInstruction(kWriteDisable);
        EndInstruction();
    }
    Pin(End);
    return succeeded;
}

bool CMicrowirePort::ReadWords(uint8_t* bytes, uint32_t wordCount, uint32_t wordAddress)
{
    StartInstruction(kRead | (wordAddress & kAddressMask));
    // A part that is there sends a zero ahead of the data.
    if (Pin(DataOut) != 0)
        return false;
    for (uint32_t i = 0; i < wordCount; ++i) {
        const uint16_t word = ReceiveWord();
        OsMemCopy(bytes + i * sizeof word, &word, sizeof word);
    }
    Pin(DataIn, false);
    return true;
}

bool CMicrowirePort::WriteWords(const uint8_t* bytes, uint32_t wordCount, uint32_t wordAddress)
{
    for (uint32_t i = 0; i < wordCount; ++i) {
        uint16_t word;
        OsMemCopy(&word, bytes + i * sizeof word, sizeof word);
        StartInstruction(kWrite | ((wordAddress + i) & kAddressMask));
        SendBits(word, kWordBits);
        EndInstruction();
        if (!WaitUntilReady())
            return false;
    }
    return true;
}

bool CMicrowirePort::WaitUntilReady()
{
    Pin(ChipSelect, true);
    bool isReady = false;
    for (uint32_t poll = 0; poll < kMaxReadyPolls && !isReady; ++poll)
        isReady = Pin(DataOut) == 1;
    Pin(ChipSelect, false);
    return isReady;
}

void CMicrowirePort::StartInstruction(uint32_t instruction)
{
    Pin(ChipSelect, true);
    SendBits(kStartBit | instruction, kInstructionBits);
}

void CMicrowirePort::EndInstruction()
{
    Pin(DataIn, false);
    Pin(ChipSelect, false);
}

void CMicrowirePort::SendBits(uint32_t bits, uint32_t count)
{
    while (count-- > 0) {
        Pin(DataIn, (bits >> count & 1) != 0);
        PulseClock();
    }
}

uint16_t CMicrowirePort::ReceiveWord()
{
    uint32_t word = 0;
    for (uint32_t bit = 0; bit < kWordBits; ++bit) {
        PulseClock();
        word = word << 1 | (Pin(DataOut) == 1 ? 1 : 0);
    }
    return static_cast<uint16_t>(word);
}

void CMicrowirePort::PulseClock()
{
    Pin(Clock, true);
    Pin(Clock, false);
}

int32_t CMicrowirePort::Pin(MicrowirePinOperation::Kind operation, bool level)
{
    return handler_({operation, context_, level});
}

void CMicrowirePort::BeginAccess(uint32_t byteCount, uint32_t wordAddress)
{
    handler_({MicrowirePinOperation::Begin, context_, false, byteCount, wordAddress});
}

} // namespace Framework
