#include "framework/Plx9656Bridge.h"

#include "framework/PlxRegisters.h"

namespace Framework {

using namespace Plx;

namespace {

constexpr uint32_t kResetStepMs = 20;

/// Every channel number but 0 means channel 1.
constexpr uint32_t IndexOf(uint32_t channel)
{
    return channel == 0 ? 0 : 1;
}

constexpr uint32_t ThresholdFields(uint32_t outerBytes, uint32_t innerBytes)
{
    const uint32_t outer = (outerBytes / 16 - 1) & 0xF;
    const uint32_t inner = (innerBytes / 16 - 1) & 0xF;
    return outer << 12 | inner << 8 | inner << 4 | outer;
}

} // namespace

bool Plx9656Bridge::Init(CMemoryResource* registers)
{
    registers_ = registers;
    return true;
}

void Plx9656Bridge::EnterConfigurationMode()
{
    DisableInterrupts();
    AbortDma(0);
    AbortDma(1);
    registers_->Write(kDmaMode[0], 0);
    registers_->Write(kDmaMode[1], 0);
    registers_->Modify(kControl, kReloadConfiguration, kUserPinSelect);
    SoftwareReset();
    ReloadConfiguration();
    DisableLocalReady();
}

void Plx9656Bridge::UploadProgramToFpga(uint8_t byte, uint32_t position, CMemoryResource& memory)
{
    memory.Write8({position}, byte);
}

void Plx9656Bridge::EnterOperationalMode(uint32_t delayUs)
{
    SleepAtLeast(delayUs);
    EnableLocalReady();
}

void Plx9656Bridge::SetDmaConfiguration(bool dma1OnDemand, bool dualAddress)
{
    const uint32_t mode = kModeChained | (dualAddress ? kModeDualAddress : 0);
    registers_->Write(kDmaMode[0], mode | kModeOnDemand);
    registers_->Write(kDmaMode[1], mode | (dma1OnDemand ? kModeOnDemand : 0));
    registers_->Write(kInterruptControl, kPciInterruptEnable | kLocalInterruptEnable |
                                             kDmaInterruptEnable[0] | kDmaInterruptEnable[1]);
    registers_->Write(kArbitration, kArbitrationSetting);
}

void Plx9656Bridge::SetDmaThresholds(uint32_t outer0, uint32_t inner0, uint32_t outer1, uint32_t inner1)
{
    registers_->Write(kDmaThresholds,
                      ThresholdFields(outer1, inner1) << 16 | ThresholdFields(outer0, inner0));
}

void Plx9656Bridge::EnableDma(uint32_t descriptorAddress, uint32_t channel, bool toHost)
{
    const uint32_t index = IndexOf(channel);
    registers_->Write(kDmaDescriptor[index],
                      descriptorAddress | (toHost ? kToHost : kDescriptorInHostMemory));
    registers_->Write8(kDmaCommand[index], kDmaEnable);
    registers_->Write8(kDmaCommand[index], kDmaEnable | kDmaStart);
}

void Plx9656Bridge::DisableDma(uint32_t channel)
{
    registers_->Modify(kInterruptControl, kDmaInterruptEnable[IndexOf(channel)], 0);
    AbortDma(channel);
}

uint32_t Plx9656Bridge::ReadAndClearInterrupts()
{
    const uint32_t status = ReadInterruptStatus();
    uint32_t sources = status & kLocalInterruptActive ? kLocalInterrupt : 0;
    if (status & kDmaInterruptActive[0]) {
        ClearDmaInterrupt(0);
        sources |= kDma0Interrupt;
    }
    if (status & kDmaInterruptActive[1]) {
        ClearDmaInterrupt(1);
        sources |= kDma1Interrupt;
    }
    return sources;
}

void Plx9656Bridge::DisableInterrupts()
{
    registers_->Write(kInterruptControl, 0);
}

void Plx9656Bridge::DriveChipSelect(bool high)
{
    registers_->Modify(kControl, kChipSelect, high ? kChipSelect : 0);
}

void Plx9656Bridge::DriveSerialClock(bool high)
{
    registers_->Modify(kControl, kSerialClock, high ? kSerialClock : 0);
}

void Plx9656Bridge::DriveDataIn(bool high)
{
    registers_->Modify(kControl, kDataIn | kDataOutEnable, high ? kDataIn : 0);
}

bool Plx9656Bridge::ReadDataOut()
{
    registers_->Modify(kControl, 0, kDataOutEnable);
    return SampleDataOut();
}

void Plx9656Bridge::DisableLocalReady()
{
    registers_->Modify(kRegionDescriptor, kLocalReadyEnable, 0);
}

void Plx9656Bridge::EnableLocalReady()
{
    registers_->Modify(kRegionDescriptor, 0, kLocalReadyEnable);
}

uint32_t Plx9656Bridge::ReadInterruptStatus()
{
    return registers_->Read(kInterruptControl);
}

void Plx9656Bridge::ClearDmaInterrupt(uint32_t channel)
{
    const Register command = kDmaCommand[IndexOf(channel)];
    registers_->Write8(command, (registers_->Read8(command) & kDmaEnable) | kDmaClearInterrupt);
}

void Plx9656Bridge::AbortDma(uint32_t channel)
{
    registers_->Write8(kDmaCommand[IndexOf(channel)], 0);
    registers_->Write8(kDmaCommand[IndexOf(channel)], kDmaAbort);
}

void Plx9656Bridge::SoftwareReset()
{
    PulseControlBit(kSoftwareReset);
    OsSleep(kResetStepMs);
}

void Plx9656Bridge::ReloadConfiguration()
{
    PulseControlBit(kReloadConfiguration);
}

bool Plx9656Bridge::SampleDataOut()
{
    return (registers_->Read(kControl) & kDataOut) != 0;
}

void Plx9656Bridge::PulseControlBit(uint32_t bit)
{
    const uint32_t control = registers_->Read(kControl);
    registers_->Write(kControl, control | bit);
    OsSleep(kResetStepMs);
    registers_->Write(kControl, control & ~bit);
}

bool Plx9054Bridge::ReadDataOut()
{
    DriveDataIn(true);
    return SampleDataOut();
}

} // namespace Framework
