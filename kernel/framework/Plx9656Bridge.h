#pragma once

#include "framework/PciBridge.h"

namespace Framework {

/// The PLX PCI 9656. Its one set of serial pins is in its control register.
class Plx9656Bridge : public PciBridge, public SpiPins {
public:
    bool Init(CMemoryResource* registers) override;
    /// Wipes the interrupt line from configuration space; the caller restores it.
    void EnterConfigurationMode() override;
    void UploadProgramToFpga(uint8_t byte, uint32_t position, CMemoryResource& memory) override;
    void EnterOperationalMode(uint32_t delayUs) override;
    void SetDmaConfiguration(bool dma1OnDemand, bool dualAddress) override;
    void SetDmaThresholds(uint32_t outer0, uint32_t inner0, uint32_t outer1, uint32_t inner1) override;
    void EnableDma(uint32_t descriptorAddress, uint32_t channel, bool toHost) override;
    void DisableDma(uint32_t channel) override;
    uint32_t ReadAndClearInterrupts() override;
    void DisableInterrupts() override;
    SpiPins* GetSpiPins(uint32_t index) override { return index == 0 ? this : nullptr; }

    void DriveChipSelect(bool high) override;
    void DriveSerialClock(bool high) override;
    void DriveDataIn(bool high) override;
    bool ReadDataOut() override;

    void DisableLocalReady();
    void EnableLocalReady();
    uint32_t ReadInterruptStatus();
    void ClearDmaInterrupt(uint32_t channel);
    void AbortDma(uint32_t channel);
    void SoftwareReset();
    void ReloadConfiguration();

protected:
    bool SampleDataOut();

private:
    void PulseControlBit(uint32_t bit);

    CMemoryResource* registers_ = nullptr;
};

/// The PLX PCI 9054, whose data pins share a wire: it must be let go high before it is read.
class Plx9054Bridge : public Plx9656Bridge {
public:
    bool ReadDataOut() override;
};

} // namespace Framework
