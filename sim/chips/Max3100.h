#pragma once

#include "sim/bus/Board.h"
#include "sim/bus/RegisterFile.h"

#include <deque>

namespace Sim {

/// A MAX3100 UART behind an FPGA's small SPI engine, which shifts one 16-bit command at a time. The
/// transmit-empty interrupt is latched when the transmitter empties and cleared by the next read-data
/// command; the receive interrupt lasts while a character waits.
class Max3100 {
public:
    struct Offsets {
        uint32_t status;
        uint32_t data;
        uint32_t control;
    };

    Max3100(Board& board, RegisterFile& registers, const Offsets& offsets);

    void Reset();
    /// The UART's interrupt output, with the enables of its configuration.
    bool IsInterrupting() const;
    /// The engine is idle and its interrupt is enabled.
    bool IsEngineInterrupting() const;

    // For tests; hold an Access.

    /// A character from the camera.
    void Receive(uint8_t character, bool framingError = false);
    const std::vector<uint16_t>& Commands() const { return commands_; } ///< every word shifted in
    const std::vector<uint8_t>& Sent() const { return sent_; }
    uint16_t Configuration() const { return configuration_; }
    /// Keeps the engine busy, as a slow SPI clock would.
    void HoldEngine(bool busy) { isHeld_ = busy; }

private:
    void Shift(uint32_t word);
    uint16_t Answer(uint16_t command);

    Board& board_;
    RegisterFile& registers_;
    Offsets offsets_;
    bool isBusy_ = false;
    bool isHeld_ = false;
    uint32_t control_ = 0;
    uint16_t answer_ = 0;
    uint16_t configuration_ = 0;
    bool isTransmitting_ = false;
    bool hasTransmitEdge_ = false;
    std::deque<uint16_t> received_;
    std::vector<uint16_t> commands_;
    std::vector<uint8_t> sent_;
};

} // namespace Sim
