// The serial EEPROM that holds a board's identity: up to 256 words of 16 bits.
#pragma once

#include "framework/Locks.h"

namespace Framework {

struct MicrowirePinOperation {
    enum Kind : uint32_t { ChipSelect, Clock, DataIn, DataOut, Begin, End };

    Kind operation;
    void* context;
    bool level = false;       ///< for the first three
    uint32_t byteCount = 0;   ///< for Begin: the length of the access
    uint32_t wordAddress = 0; ///< for Begin: its first word
};

/// Answers the level for DataOut, 0 for the other operations and -1 for an unknown one.
using MicrowirePinHandler = int32_t (*)(const MicrowirePinOperation& operation);

/// The handler for an EEPROM on a bridge's serial pins. Its context is a `SpiPins*`.
int32_t SpiPinsMicrowireAdapter(const MicrowirePinOperation& operation);

/// One board's EEPROM. An access holds a mutex from Begin to End, and needs process context.
class CMicrowirePort {
public:
    /// Call before the first access.
    void MicrowireSetPinHandler(MicrowirePinHandler handler, void* context);

    /// Reads byteCount / 2 words, which need not be aligned. False when no part answers.
    bool MicrowireEepromRead(void* words, uint32_t byteCount, uint32_t wordAddress);
    /// False when the part does not finish a word; the following ones are then not written.
    bool MicrowireEepromWrite(const void* words, uint32_t byteCount, uint32_t wordAddress);

private:
    bool ReadWords(uint8_t* bytes, uint32_t wordCount, uint32_t wordAddress);
    bool WriteWords(const uint8_t* bytes, uint32_t wordCount, uint32_t wordAddress);
    bool WaitUntilReady();
    void StartInstruction(uint32_t instruction);
    void EndInstruction();
    void SendBits(uint32_t bits, uint32_t count);
    uint16_t ReceiveWord();
    void PulseClock();
    int32_t Pin(MicrowirePinOperation::Kind operation, bool level = false);
    void BeginAccess(uint32_t byteCount, uint32_t wordAddress);

    CMutex mutex_;
    MicrowirePinHandler handler_ = nullptr;
    void* context_ = nullptr;
};

} // namespace Framework
