#pragma once

#include "sim/bus/Board.h"

namespace Sim {

/// The camera-serial-line UART of an FPGA, with a camera that listens and can answer.
class CslUart {
public:
    struct Offsets {
        uint32_t control;
        uint32_t status;
        uint32_t data;
        uint32_t divisor;
    };

    static constexpr uint32_t kOverrun = 0x40;
    static constexpr uint32_t kBadFrame = 0x80;

    CslUart(Board& board, RegisterFile& registers, const Offsets& offsets);

    bool IsInterrupting() const;
    /// Call when the FPGA is reset.
    void Reset();

    uint32_t Divisor() const { return registers_[offsets_.divisor]; }
    /// The camera sends a character; bit 8 is its parity bit. Lost while the port is off.
    void Receive(uint16_t character);
    void RaiseErrors(uint32_t statusBits) { errors_ |= statusBits; }

    /// What the camera has got: one entry for each filling of the transmitter.
    std::vector<std::vector<uint16_t>> bursts;
    bool echoes = false;
    /// The transmitter takes one more filling and never gets rid of it.
    bool isStalled = false;

private:
    uint32_t Status() const;
    void Send(uint16_t character);
    void FinishBurst();

    Board& board_;
    RegisterFile& registers_;
    Offsets offsets_;
    std::deque<uint16_t> received_;
    std::vector<uint16_t> sending_;
    uint32_t errors_ = 0;
    BoardTimer burstTimer_{board_, [this] { FinishBurst(); }};
};

} // namespace Sim
