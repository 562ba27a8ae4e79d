#pragma once

#include "sim/bus/InterruptLine.h"
#include "sim/bus/PciFunction.h"

namespace Sim {

/// Carries register accesses from the cores to the boards, and interrupts back.
class PciBus {
public:
    explicit PciBus(Clock& clock) : clock_(clock) {}
    ~PciBus();

    /// Answers the function's interrupt line.
    InterruptLine& Attach(PciFunction& function);
    uint64_t ReserveAddresses(uint32_t lengthBytes);
    /// Null when there is no such line.
    InterruptLine* Line(uint32_t number);

    /// Answers addresses that stand for the registers and crash when they are dereferenced. Null when
    /// no memory range starts at `physicalAddress` and is that long.
    void* Map(uint64_t physicalAddress, uint32_t lengthBytes);
    void Unmap(void* mapping);

    uint32_t Read(const void* address, uint32_t widthBytes);
    void Write(void* address, uint32_t value, uint32_t widthBytes);
    /// The offset of a mapped register in its board's window.
    std::optional<uint32_t> OffsetOf(const void* address);

private:
    struct Mapping {
        uint32_t lengthBytes;
        Board* board;
        RegisterFile* registers;
    };
    struct Target {
        Board* board;
        RegisterFile* registers;
        uint32_t offset;
    };

    std::optional<Target> Resolve(const void* address, uint32_t widthBytes);

    Clock& clock_;
    std::mutex mutex_;
    std::vector<PciFunction*> functions_;
    std::deque<InterruptLine> lines_;
    std::map<uintptr_t, Mapping> mappings_;
    uint64_t nextAddress_ = 0xE0000000;
};

} // namespace Sim
