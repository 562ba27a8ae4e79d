#include "sim/chips/MicrowireEeprom.h"

#include <utility>

namespace Sim {
namespace {

constexpr uint32_t kAddressBits = 8;
constexpr uint32_t kInstructionBits = 2 + kAddressBits;
constexpr uint32_t kWordBits = 16;

constexpr uint32_t kOpcodeWrite = 0b01;
constexpr uint32_t kOpcodeRead = 0b10;
constexpr uint32_t kWriteEnable = 0x0C0;
constexpr uint32_t kWriteDisable = 0x000;

} // namespace

void MicrowireEeprom::SetPins(const SerialPins& pins)
{
    const SerialPins before = std::exchange(pins_, pins);
    if (!pins.chipSelect)
        dataOut_ = true;
    else if (!before.chipSelect)
        Select();
    else if (pins.clock && !before.clock)
        Clock(pins.dataIn);
}

void MicrowireEeprom::Select()
{
    // Until the start bit, the output says whether the last write has finished.
    isStuck_ = isStuck_ && board_.Faults().stuckReadyBit;
    dataOut_ = !isStuck_;
    Enter(Phase::AwaitingStart);
}

void MicrowireEeprom::Clock(bool bit)
{
    shifted_ = shifted_ << 1 | bit;
    const uint32_t index = bitCount_++;
    if (phase_ == Phase::AwaitingStart && bit) {
        Enter(Phase::Instruction);
    } else if (phase_ == Phase::Instruction && bitCount_ == kInstructionBits) {
        Decode();
    } else if (phase_ == Phase::Reading) {
        const uint8_t* word = Word(address_ + index / kWordBits);
        dataOut_ = (word[0] | word[1] << 8) >> (kWordBits - 1 - index % kWordBits) & 1;
    } else if (phase_ == Phase::WriteData && bitCount_ == kWordBits) {
        isStuck_ = board_.Faults().stuckReadyBit;
        if (isWriteEnabled_ && !isStuck_) {
            Word(address_)[0] = shifted_ & 0xFF;
            Word(address_)[1] = shifted_ >> 8;
        }
        Enter(Phase::Done);
    }
}

void MicrowireEeprom::Decode()
{
    const uint32_t instruction = shifted_;
    address_ = instruction % (1 << kAddressBits);
    if (instruction >> kAddressBits == kOpcodeRead) {
        dataOut_ = false;
        return Enter(Phase::Reading);
    }
    if (instruction >> kAddressBits == kOpcodeWrite)
        return Enter(Phase::WriteData);
    if (instruction == kWriteEnable || instruction == kWriteDisable)
        isWriteEnabled_ = instruction == kWriteEnable;
    else
        Fail("%s: unknown EEPROM instruction 0x%03X", board_.Name().c_str(), instruction);
    Enter(Phase::Done);
}

void MicrowireEeprom::Enter(Phase phase)
{
    phase_ = phase;
    shifted_ = 0;
    bitCount_ = 0;
}

uint8_t* MicrowireEeprom::Word(uint32_t address)
{
    return &bytes_[address * 2 % bytes_.size()];
}

} // namespace Sim
