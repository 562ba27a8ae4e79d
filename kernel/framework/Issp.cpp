#include "framework/Issp.h"

namespace Framework {

using Protocol::IsspCommand;
using Protocol::kPsocBlockBytes;

namespace {

constexpr IsspBits kReadIdFirst{0b10111111000, 11};
constexpr IsspBits kReadIdSecond{0b110111111001, 12};
constexpr IsspBits kReadChecksumHigh{0b10111111001, 11};
constexpr IsspBits kReadChecksumLow{0b110111111000, 12};
constexpr IsspBits kWriteSram{0b10010, 5};
constexpr IsspBits kReadSram{0b10110, 5};
constexpr IsspBits kSetBlockNumber{0b10011111010, 11};
constexpr IsspBits kEndOfWrite{0b111, 3};
constexpr IsspBits kEndOfRead{0b1, 1};
constexpr uint32_t kSramAddressBits = 6;

constexpr uint16_t kKnownSiliconIds[] = {0x0034, 0x0014, 0x0059};

constexpr uint32_t kResetPulseUs = 15;
constexpr uint32_t kResetRecoveryUs = 10;
constexpr uint32_t kStartUpMs = 1000;
constexpr uint32_t kMaxPolls = 1'000'001;
constexpr uint32_t kClocksAfterPoll = 40;

} // namespace

bool CISSP::ProgramFromIntelHex(const char* text, uint32_t length)
{
    IntelHex code(text, length);
    return Program(code);
}

bool CISSP::Program(PsocCode& code)
{
    if (!pins_ || blocksPerBank_ != 0 || !code.Load())
        return false;
    const bool succeeded = InitializeTarget() && VerifySiliconId() && ProgramAndVerify(code);
    ReleaseTarget();
    return succeeded;
}

bool CISSP::InitializeTarget()
{
    pins_->SetPinLow(ISSP_XRES);
    pins_->SetPinLow(ISSP_SCLK);
    pins_->SetPinLow(ISSP_SDATA);
    PulseReset();
    StallMicroseconds(kResetRecoveryUs);
    if (!Execute(IsspCommand::Initialize1) || !Execute(IsspCommand::Initialize2))
        return false;
    SendVector(targetVariant_ == 0 ? IsspCommand::Initialize3Variant0 : IsspCommand::Initialize3Variant1);
    return true;
}

bool CISSP::VerifySiliconId()
{
    if (!Execute(IsspCommand::IdSetup))
        return false;
    const uint16_t id = ReadResult(kReadIdFirst, kReadIdSecond);
    for (const uint16_t known : kKnownSiliconIds) {
        if (id == known)
            return true;
    }
    return false;
}

bool CISSP::ProgramAndVerify(const PsocCode& code)
{
    if (EraseAndProgram(code) && VerifyAll(code) && Secure(code) && VerifyChecksum(code))
        return true;
    // A blank part does nothing; a half-programmed one might do anything.
    InitializeTarget();
    EraseAll();
    return false;
}

void CISSP::ReleaseTarget()
{
    PulseReset();
    OsSleep(kStartUpMs);
    pins_->ReleasePin(ISSP_XRES);
    pins_->ReleasePin(ISSP_SCLK);
    pins_->ReleasePin(ISSP_SDATA);
}

bool CISSP::EraseAndProgram(const PsocCode& code)
{
    return EraseAll() && ProgramAll(code);
}

bool CISSP::EraseAll()
{
    return Execute(IsspCommand::Erase);
}

bool CISSP::ProgramAll(const PsocCode& code)
{
    for (uint32_t block = 0; block < code.GetBlockCount(); ++block) {
        uint16_t address;
        PsocBlock data;
        code.GetBlock(block, &address, data);
        if (!ProgramBlock(address, data, block))
            return false;
        OsSleep(0); // the bit timing never sleeps, so let others run between blocks
    }
    return true;
}

bool CISSP::ProgramBlock(uint32_t address, const PsocBlock& data, uint32_t block)
{
    WriteSramBytes(address, data);
    SetBlockNumber(block);
    return Execute(IsspCommand::ProgramBlock);
}

bool CISSP::VerifyAll(const PsocCode& code)
{
    for (uint32_t block = 0; block < code.GetBlockCount(); ++block) {
        uint16_t address;
        PsocBlock data;
        code.GetBlock(block, &address, data);
        if (!VerifyBlock(data, block))
            return false;
    }
    return true;
}

bool CISSP::VerifyBlock(const PsocBlock& data, uint32_t block)
{
    SetBlockNumber(block);
    if (!Execute(IsspCommand::VerifySetup))
        return false;
    for (uint32_t i = 0; i < kPsocBlockBytes; ++i) {
        if (ReadSramByte(i) != data[i])
            return false;
    }
    return true;
}

bool CISSP::Secure(const PsocCode& code)
{
    PsocBlock data;
    code.GetSecurityData(data);
    WriteSramBytes(0, data);
    return Execute(IsspCommand::Secure);
}

bool CISSP::VerifyChecksum(const PsocCode& code)
{
    return Execute(IsspCommand::ChecksumSetup) &&
           ReadResult(kReadChecksumHigh, kReadChecksumLow) == code.GetChecksum();
}

void CISSP::WriteSramBytes(uint32_t address, const PsocBlock& data)
{
    for (uint32_t i = 0; i < kPsocBlockBytes; ++i)
        WriteSramByte(address + i, data[i]);
}

void CISSP::WriteSramByte(uint32_t address, uint8_t value)
{
    Send(kWriteSram);
    Send({address, kSramAddressBits});
    Send({value, 8});
    Send(kEndOfWrite);
}

uint8_t CISSP::ReadSramByte(uint32_t address)
{
    Send(kReadSram);
    Send({address, kSramAddressBits});
    const uint8_t value = ReadByte();
    Send(kEndOfRead);
    return value;
}

uint16_t CISSP::ReadResult(const IsspBits& highPrefix, const IsspBits& lowPrefix)
{
    Send(highPrefix);
    const uint8_t high = ReadByte();
    Send(lowPrefix);
    const uint8_t low = ReadByte();
    Send(kEndOfRead);
    return high << 8 | low;
}

void CISSP::SetBlockNumber(uint32_t block)
{
    Send(kSetBlockNumber);
    Send({block, 8});
    Send(kEndOfWrite);
}

bool CISSP::Execute(IsspCommand command)
{
    SendVector(command);
    return WaitAndPoll();
}

void CISSP::SendVector(IsspCommand command)
{
    const Protocol::IsspVector& vector = Protocol::kIsspVectors[static_cast<uint32_t>(command)];
    for (uint32_t i = 0; i < vector.bitCount; ++i)
        SendBit(vector.Bit(i));
}

bool CISSP::WaitAndPoll()
{
    pins_->ReleasePin(ISSP_SDATA);
    StallMicroseconds(2);
    PulseClock();
    // The part holds the data wire high while it works.
    if (!WaitForData(true) || !WaitForData(false))
        return false;
    pins_->SetPinLow(ISSP_SDATA);
    for (uint32_t i = 0; i < kClocksAfterPoll; ++i)
        PulseClock();
    return true;
}

bool CISSP::WaitForData(bool level)
{
    for (uint32_t poll = 0; poll < kMaxPolls; ++poll) {
        if (pins_->GetPinLogicalState(ISSP_SDATA) == level)
            return true;
        StallMicroseconds(1);
    }
    return false;
}

uint8_t CISSP::ReadByte()
{
    // One idle clock on each side of the byte turns the wire around.
    pins_->ReleasePin(ISSP_SDATA);
    PulseClock();
    uint8_t value = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) {
        PulseClock();
        value = value << 1 | (pins_->GetPinLogicalState(ISSP_SDATA) ? 1 : 0);
    }
    PulseClock();
    return value;
}

void CISSP::Send(const IsspBits& bits)
{
    for (uint32_t i = bits.count; i-- > 0;)
        SendBit((bits.value >> i & 1) != 0);
}

void CISSP::SendBit(bool bit)
{
    if (bit)
        pins_->SetPinHigh(ISSP_SDATA);
    else
        pins_->SetPinLow(ISSP_SDATA);
    PulseClock();
}

void CISSP::PulseClock()
{
    pins_->SetPinHigh(ISSP_SCLK);
    StallMicroseconds(1);
    pins_->SetPinLow(ISSP_SCLK);
    StallMicroseconds(1);
}

void CISSP::PulseReset()
{
    pins_->SetPinHigh(ISSP_XRES);
    StallMicroseconds(kResetPulseUs);
    pins_->SetPinLow(ISSP_XRES);
}

} // namespace Framework
