#pragma once

#include "DeviceInfo.h"
#include "sim/bus/RegisterFile.h"

#include <array>
#include <deque>

namespace Sim {

class Board;
class InterruptLine;

struct PciIdentity {
    uint16_t vendorId = 0;
    uint16_t deviceId = 0;
    uint16_t subsystemVendorId = 0;
    uint16_t subsystemId = 0;
    uint8_t revision = 0;
    uint32_t deviceNumber = 0; ///< on the board's own bus
};

/// One PCI function of a board: configuration space, memory ranges and an interrupt line of its own.
class PciFunction {
public:
    PciFunction(Board& board, const PciIdentity& identity);
    PciFunction(const PciFunction&) = delete;
    PciFunction& operator=(const PciFunction&) = delete;

    // For the model.

    /// Adds the next memory range.
    RegisterFile& AddBar(uint32_t lengthBytes);
    RegisterFile& Bar(uint32_t index) { return bars_.at(index).registers; }
    /// Gives the function an interrupt. `isRaised` is asked again after each register access and each
    /// event of the board, so the model never has to announce a change.
    void SetInterruptSource(std::function<bool()> isRaised) { isRaised_ = std::move(isRaised); }
    /// What a bridge does when it reloads: interrupts are lost until the core restores the line.
    void ForgetInterruptLine();
    const PciIdentity& Identity() const { return identity_; }

    // For the machine.

    Board& Owner() const { return board_; }
    const InterruptLine& Line() const { return line_; }
    OsPciDevice* Handle() { return reinterpret_cast<OsPciDevice*>(this); }
    static PciFunction& FromHandle(OsPciDevice* handle) { return *reinterpret_cast<PciFunction*>(handle); }
    t_DeviceInfo Describe();
    uint8_t ReadConfig(uint32_t offset) const;
    void WriteConfig(uint32_t offset, uint8_t value);
    /// Null when no range starts at that address.
    RegisterFile* BarAt(uint64_t physicalAddress);
    /// Call with the board locked.
    void UpdateInterrupt();

private:
    struct MemoryRange {
        uint64_t physicalAddress;
        RegisterFile registers;
    };

    void SetConfigWord(uint32_t offset, uint16_t value);

    Board& board_;
    PciIdentity identity_;
    InterruptLine& line_;
    std::function<bool()> isRaised_;
    std::deque<MemoryRange> bars_;
    std::array<uint8_t, 256> config_{};
};

} // namespace Sim
