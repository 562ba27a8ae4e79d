#pragma once

#include "Kernel.h"

namespace Bt878 {

struct REGISTER {
    uint32_t value;
    bool changed; ///< in a shadow: the value is known
};

/// Values for the chip's registers below offset 512, with a mark on those that are still to be written.
class CConfig {
public:
    static constexpr uint32_t kRangeBytes = 512;

    /// Stores and marks the value; false when there is no register at that offset.
    bool SetIfPresent(uint32_t offset, uint32_t value);
    REGISTER& At(uint32_t offset) { return registers_[offset / sizeof(uint32_t)]; }

private:
    REGISTER registers_[kRangeBytes / sizeof(uint32_t)] = {};
};

/// The shadow of what a Bt878 was last given.
class C878Config : private CConfig {
public:
    /// Writes the marked registers of `desired` that differ from the shadow, in rising order, and clears
    /// the marks. A change of the PLL busy-waits for its lock, for up to a second.
    void ApplyConfig(CConfig& desired, CMemoryResource& window);

private:
    void WriteRegister(uint32_t offset, uint32_t value, CMemoryResource& window);
};

} // namespace Bt878
