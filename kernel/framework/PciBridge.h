#pragma once

#include "framework/MemoryResource.h"
#include "framework/Spi.h"

namespace Framework {

/// The chip between the PCI bus and a board's FPGA. It keeps no locks: its board device serialises.
class PciBridge {
public:
    // Bits of ReadAndClearInterrupts.
    static constexpr uint32_t kLocalInterrupt = 1 << 0;
    static constexpr uint32_t kDma0Interrupt = 1 << 1;
    static constexpr uint32_t kDma1Interrupt = 1 << 2;
    static constexpr uint32_t kOtherInterrupt = 1 << 3;

    virtual ~PciBridge() = default;

    /// `registers` must outlive the bridge.
    virtual bool Init(CMemoryResource* registers) = 0;

    /// Stops the bridge and wipes the FPGA. Sleeps.
    virtual void EnterConfigurationMode() = 0;
    /// `position` in `memory` is the configuration port, on boards whose bridge has none of its own.
    virtual void UploadProgramToFpga(uint8_t byte, uint32_t position, CMemoryResource& memory) = 0;
    /// Gives the FPGA `delayUs`, rounded up to milliseconds, to start.
    virtual void EnterOperationalMode(uint32_t delayUs) = 0;
    /// True as well when the bridge cannot tell.
    virtual bool IsFpgaOperational() { return true; }

    /// Also enables the interrupts.
    virtual void SetDmaConfiguration(bool dma1OnDemand, bool dualAddress) = 0;
    /// FIFO levels in bytes: two for channel 0, then two for channel 1.
    virtual void SetDmaThresholds(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual void EnableDma(uint32_t descriptorAddress, uint32_t channel, bool toHost) = 0;
    virtual void DisableDma(uint32_t channel) = 0;

    virtual uint32_t ReadAndClearInterrupts() = 0;
    virtual void DisableInterrupts() = 0;

    /// Set 0 leads to the EEPROM and set 1 to the flash; null when the bridge has no such set.
    virtual SpiPins* GetSpiPins(uint32_t index) = 0;

protected:
    static void SleepAtLeast(uint32_t durationUs)
    {
        OsSleep(durationUs / 1000 + (durationUs % 1000 != 0 ? 1 : 0));
    }
};

} // namespace Framework
