#pragma once

#include "framework/IntelHex.h"
#include "framework/IsspPinControl.h"

namespace Framework {

/// The low `count` bits of `value`, sent from the most significant.
struct IsspBits {
    uint32_t value;
    uint32_t count;
};

/// Programs a PSoC by in-system serial programming. Process context; takes a second or more.
class CISSP {
public:
    /// `targetVariant` (0 or 1) picks the third initialisation vector. No board has a banked part, so
    /// programming fails unless `blocksPerBank` is 0.
    CISSP(CISSPPinControl* pins, uint32_t targetVariant, int32_t blocksPerBank)
        : pins_(pins), targetVariant_(targetVariant), blocksPerBank_(blocksPerBank)
    {
    }

    bool ProgramFromIntelHex(const char* text, uint32_t length);

    /// True when the part holds the program, verified. Code that does not load moves no pin, and an
    /// unknown part is left as it was. Any later failure leaves the part erased.
    bool Program(PsocCode& code);

private:
    bool InitializeTarget();
    bool VerifySiliconId();
    bool ProgramAndVerify(const PsocCode& code);
    void ReleaseTarget();

    bool EraseAndProgram(const PsocCode& code);
    bool EraseAll();
    bool ProgramAll(const PsocCode& code);
    bool ProgramBlock(uint32_t address, const PsocBlock& data, uint32_t block);
    bool VerifyAll(const PsocCode& code);
    bool VerifyBlock(const PsocBlock& data, uint32_t block);
    bool Secure(const PsocCode& code);
    bool VerifyChecksum(const PsocCode& code);

    void WriteSramBytes(uint32_t address, const PsocBlock& data);
    void WriteSramByte(uint32_t address, uint8_t value);
    uint8_t ReadSramByte(uint32_t address);
    uint16_t ReadResult(const IsspBits& highPrefix, const IsspBits& lowPrefix);
    void SetBlockNumber(uint32_t block);

    bool Execute(Protocol::IsspCommand command);
    void SendVector(Protocol::IsspCommand command);
    bool WaitAndPoll();
    bool WaitForData(bool level);
    uint8_t ReadByte();
    void Send(const IsspBits& bits);
    void SendBit(bool bit);
    void PulseClock();
    void PulseReset();

    CISSPPinControl* pins_;
    uint32_t targetVariant_;
    int32_t blocksPerBank_;
};

} // namespace Framework
