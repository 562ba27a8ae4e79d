#pragma once

#include "sim/bus/Board.h"
#include "sim/chips/SerialDevice.h"

namespace Sim {

/// A Microwire EEPROM of 16-bit words with eight address bits. It wakes up write-protected, and under
/// the board's stuck-ready fault it never finishes a write.
class MicrowireEeprom : public SerialDevice {
public:
    /// The size of `contents` is the size of the part; the low byte of each word comes first.
    MicrowireEeprom(Board& board, std::vector<uint8_t> contents) : board_(board), bytes_(std::move(contents))
    {
    }

    void SetPins(const SerialPins& pins) override;
    bool DataOut() const override { return dataOut_; }

    std::vector<uint8_t>& Contents() { return bytes_; }
    bool IsWriteEnabled() const { return isWriteEnabled_; }

private:
    enum class Phase { AwaitingStart, Instruction, Reading, WriteData, Done };

    void Select();
    void Clock(bool bit);
    void Decode();
    void Enter(Phase phase);
    uint8_t* Word(uint32_t address);

    Board& board_;
    std::vector<uint8_t> bytes_;
    SerialPins pins_;
    Phase phase_ = Phase::AwaitingStart;
    uint32_t shifted_ = 0;
    uint32_t bitCount_ = 0;
    uint32_t address_ = 0;
    bool isWriteEnabled_ = false;
    bool isStuck_ = false;
    bool dataOut_ = true;
};

} // namespace Sim
