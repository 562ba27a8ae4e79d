#pragma once

#include "sim/chips/HostDma.h"
#include "sim/chips/SerialDevice.h"

namespace Sim {

/// A PLX PCI 9656 or 9054 bridge. It adds the function's first memory range and is its interrupt source.
///
/// DMA channel 1 fetches blocks and chains from the host by itself. Channel 0 is steered by the FPGA,
/// so the board model executes those descriptors, and asks here only whether the channel runs.
class Plx9656 {
public:
    enum class Model { Pci9656, Pci9054 };

    Plx9656(Board& board, PciFunction& function, Model model = Model::Pci9656);

    bool IsDmaRunning(uint32_t channel) const { return channels_[channel].isRunning; }
    void RaiseDmaInterrupt(uint32_t channel) { channels_[channel].hasInterrupt = true; }
    RegisterFile& Registers() { return registers_; }

    // What the board wires to the bridge.
    SerialDevice* eeprom = nullptr;
    std::function<bool()> localInterrupt;
    std::function<bool()> userInput; ///< bit 17 of the control register
    std::function<void()> onReset;   ///< the local bus is being reset
    std::function<void()> onDma0Started;
    LocalBusWrite onDma1Data;
    /// Channel 1, like channel 0, walks descriptors that the FPGA steers.
    bool fpgaSteersDma1 = false;

private:
    struct Channel {
        bool isEnabled = false;
        bool isRunning = false;
        bool hasInterrupt = false;
    };

    void AddDmaChannel(uint32_t channel);
    uint32_t ActiveInterrupts();
    uint32_t ReadControl();
    void WriteControl(uint32_t value);
    void WriteDmaCommand(uint32_t channel, uint32_t command);
    void RunDma1();

    Board& board_;
    PciFunction& function_;
    Model model_;
    RegisterFile& registers_;
    Channel channels_[2];
    uint32_t lastControl_ = 0;
    BoardTimer dma1Timer_{board_, [this] { RunDma1(); }};
};

} // namespace Sim
