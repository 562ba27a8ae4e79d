#pragma once

#include "framework/PciBridge.h"

namespace Framework {

/// One of the bridge's two sets of serial pins.
class Epec4816SpiPins final : public SpiPins {
public:
    void Init(CMemoryResource* registers, Register pins);

    void DriveChipSelect(bool high) override;
    void DriveSerialClock(bool high) override;
    void DriveDataIn(bool high) override;
    bool ReadDataOut() override;

private:
    CMemoryResource* registers_ = nullptr;
    Register pins_{};
};

/// The EPEC 4816 PCI Express bridge. DMA channel 0 only writes to the host and channel 1 only reads.
class Epec4816Bridge : public PciBridge {
public:
    /// A board that reports finished transfers by itself has no use for the interrupt of channel 0.
    explicit Epec4816Bridge(bool usesDma0Interrupt = true) : usesDma0Interrupt_(usesDma0Interrupt) {}

    /// False, with a message, for a bridge version that this code does not know.
    bool Init(CMemoryResource* registers) override;
    void EnterConfigurationMode() override;
    void UploadProgramToFpga(uint8_t byte, uint32_t position, CMemoryResource& memory) override;
    void EnterOperationalMode(uint32_t delayUs) override;
    bool IsFpgaOperational() override;
    void SetDmaConfiguration(bool dma1OnDemand, bool dualAddress) override;
    void EnableDma(uint32_t descriptorAddress, uint32_t channel, bool toHost) override;
    void DisableDma(uint32_t channel) override;
    uint32_t ReadAndClearInterrupts() override;
    void DisableInterrupts() override;
    SpiPins* GetSpiPins(uint32_t index) override { return index < kSpiPinSets ? &spiPins_[index] : nullptr; }

    uint8_t ReadBridgeVersion();
    void ResetToIdle();

private:
    static constexpr uint32_t kSpiPinSets = 2;

    void Silence();
    void PulseGpio14();
    void DriveGpio12(bool high);
    void DriveGpio16(bool high);
    void DriveGpio18(bool high);

    bool usesDma0Interrupt_;
    CMemoryResource* registers_ = nullptr;
    Epec4816SpiPins spiPins_[kSpiPinSets];
};

} // namespace Framework
