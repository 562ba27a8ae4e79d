#pragma once

#include "sim/chips/Fpga.h"
#include "sim/chips/HostDma.h"
#include "sim/chips/SerialDevice.h"

namespace Sim {

/// An EPEC 4816 bridge. It adds the function's first memory range, is its interrupt source and
/// configures the FPGA. DMA channel 1 walks its chain by itself; channel 0 is the board model's.
class Epec4816 {
public:
    Epec4816(Board& board, PciFunction& function, Fpga& fpga);

    bool IsDma0Running() const { return isDma0Running_; }
    void RaiseDmaInterrupt(uint32_t channel);
    RegisterFile& Registers() { return registers_; }
    /// Every value written to the interrupt control register.
    const std::vector<uint32_t>& InterruptControlWrites() const { return interruptControlWrites_; }

    // What the board wires to the bridge.
    uint8_t version = 0x72;
    SerialDevice* eeprom = nullptr;
    SerialDevice* flash = nullptr;
    std::function<bool()> localInterrupt;
    std::function<void()> onReset; ///< the FPGA has been wiped
    std::function<void()> onDma0Started;
    LocalBusWrite onDma1Data;

private:
    void WritePins(uint32_t value);
    uint32_t Status() const;
    bool IsInterruptRaised() const;
    void WriteDmaCommand(uint32_t command);
    void RunDma1();

    Board& board_;
    Fpga& fpga_;
    RegisterFile& registers_;
    // These three hold the state of each pair of set and clear bits, in the pair's lower bit.
    uint32_t pins_ = 0;
    uint32_t flashPins_;
    uint32_t enables_ = 0;
    uint32_t dmaStatus_ = 0;
    std::vector<uint32_t> interruptControlWrites_;
    bool isDma0Running_ = false;
    BoardTimer dma1Timer_{board_, [this] { RunDma1(); }};
};

} // namespace Sim
