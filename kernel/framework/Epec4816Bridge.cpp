#include "framework/Epec4816Bridge.h"

namespace Framework {
namespace {

/// Outputs and enables are pairs of bits: writing the lower one sets, writing the upper one clears.
struct BitPair {
    uint32_t position;

    constexpr uint32_t operator()(bool set) const { return (set ? 1u : 2u) << position; }
};

constexpr Register kPins{0x00};
constexpr uint32_t kFpgaDone = 1 << 11;
constexpr BitPair kGpio12{12};
constexpr BitPair kGpio14{14};
constexpr BitPair kGpio16{16};
constexpr BitPair kGpio18{18};
constexpr uint32_t kSpiDataOut = 1 << 23;
constexpr BitPair kSpiDataIn{24};
constexpr BitPair kSpiDataInEnable{26};
constexpr BitPair kSpiClock{28};
constexpr BitPair kSpiChipSelect{30};

constexpr Register kInterrupts{0x20};
constexpr BitPair kDma0Enable{0};
constexpr BitPair kDma1Enable{2};
constexpr BitPair kOtherEnable{4};
constexpr BitPair kLocalEnable{6};
constexpr uint32_t kDma0Status = 1 << 16;
constexpr uint32_t kDma1Status = 1 << 17;
constexpr uint32_t kOtherStatus = 1 << 18;
constexpr uint32_t kLocalStatus = 1 << 19;

constexpr uint32_t Acknowledge(uint32_t status)
{
    return (status & (kDma0Status | kDma1Status | kOtherStatus)) << 8;
}

constexpr Register kVersionAndPins{0x40};
constexpr uint8_t kSupportedVersion = 0x72;

constexpr Register kDmaCommand{0x60};
constexpr BitPair kDma0Run{0};
constexpr BitPair kDma1Run{16};

constexpr Register kDma1Descriptor{0x80};
constexpr Register kFpgaData{0xA0};

constexpr uint32_t kProgramPulseUs = 300;
constexpr uint32_t kFpgaClearMs = 10;

} // namespace

void Epec4816SpiPins::Init(CMemoryResource* registers, Register pins)
{
    registers_ = registers;
    pins_ = pins;
}

void Epec4816SpiPins::DriveChipSelect(bool high)
{
    registers_->Write(pins_, kSpiChipSelect(high));
}

void Epec4816SpiPins::DriveSerialClock(bool high)
{
    registers_->Write(pins_, kSpiClock(high));
}

void Epec4816SpiPins::DriveDataIn(bool high)
{
    registers_->Write(pins_, kSpiDataInEnable(true) | kSpiDataIn(high));
}

bool Epec4816SpiPins::ReadDataOut()
{
    registers_->Write(pins_, kSpiDataInEnable(false));
    return (registers_->Read(pins_) & kSpiDataOut) != 0;
}

bool Epec4816Bridge::Init(CMemoryResource* registers)
{
    registers_ = registers;
    spiPins_[0].Init(registers, kPins);
    spiPins_[1].Init(registers, kVersionAndPins);
    const uint8_t version = ReadBridgeVersion();
    if (version != kSupportedVersion) {
        OsPrintk("FATAL ERROR: Unsupported bridge version (0x%02x instead of 0x%02x).\n", version,
                 kSupportedVersion);
        return false;
    }
    ResetToIdle();
    return true;
}

void Epec4816Bridge::EnterConfigurationMode()
{
    Silence();
    DriveGpio18(true);
    DriveGpio16(true);
    PulseGpio14();
    DriveGpio12(false);
    OsSleep(kFpgaClearMs);
}

void Epec4816Bridge::UploadProgramToFpga(uint8_t byte, uint32_t, CMemoryResource&)
{
    registers_->Write(kFpgaData, byte);
}

void Epec4816Bridge::EnterOperationalMode(uint32_t delayUs)
{
    StallMicroseconds(1);
    DriveGpio12(true);
    SleepAtLeast(delayUs);
}

bool Epec4816Bridge::IsFpgaOperational()
{
    const bool done = (registers_->Read(kPins) & kFpgaDone) != 0;
    DriveGpio18(!done);
    DriveGpio16(done);
    return done;
}

void Epec4816Bridge::SetDmaConfiguration(bool dma1OnDemand, bool)
{
    if (dma1OnDemand)
        OsPrintk("FATAL ERROR: This bridge does not support On Demand mode on DMA1\n");
    registers_->Write(kInterrupts, kDma0Enable(usesDma0Interrupt_) | kDma1Enable(true) | kLocalEnable(true) |
                                       Acknowledge((usesDma0Interrupt_ ? kDma0Status : 0) | kDma1Status));
}

void Epec4816Bridge::EnableDma(uint32_t descriptorAddress, uint32_t channel, bool toHost)
{
    if (channel > 1)
        return;
    if (toHost != (channel == 0))
        OsPrintk("FATAL ERROR: This bridge does not support this direction for DMA%u\n", channel);
    if (channel == 1)
        registers_->Write(kDma1Descriptor, descriptorAddress);
    registers_->Write(kDmaCommand, channel == 0 ? kDma0Run(true) : kDma1Run(true));
}

void Epec4816Bridge::DisableDma(uint32_t channel)
{
    registers_->Write(kDmaCommand, channel == 0 ? kDma0Run(false) : kDma1Run(false));
    registers_->Write(kInterrupts, channel == 0 ? kDma0Enable(false) : kDma1Enable(false));
}

uint32_t Epec4816Bridge::ReadAndClearInterrupts()
{
    const uint32_t status = registers_->Read(kInterrupts);
    registers_->Write(kInterrupts, Acknowledge(status));
    return (status & kLocalStatus ? kLocalInterrupt : 0) | (status & kDma0Status ? kDma0Interrupt : 0) |
           (status & kDma1Status ? kDma1Interrupt : 0) | (status & kOtherStatus ? kOtherInterrupt : 0);
}

void Epec4816Bridge::DisableInterrupts()
{
    registers_->Write(kInterrupts,
                      kDma0Enable(false) | kDma1Enable(false) | kOtherEnable(false) | kLocalEnable(false));
}

uint8_t Epec4816Bridge::ReadBridgeVersion()
{
    return static_cast<uint8_t>(registers_->Read(kVersionAndPins));
}

void Epec4816Bridge::ResetToIdle()
{
    DriveGpio18(false);
    DriveGpio16(false);
    Silence();
}

void Epec4816Bridge::Silence()
{
    DisableInterrupts();
    DisableDma(0);
    DisableDma(1);
}

void Epec4816Bridge::PulseGpio14()
{
    registers_->Write(kPins, kGpio12(false) | kGpio14(true));
    StallMicroseconds(kProgramPulseUs);
    registers_->Write(kPins, kGpio14(false));
}

void Epec4816Bridge::DriveGpio12(bool high)
{
    registers_->Write(kPins, kGpio12(high));
}

void Epec4816Bridge::DriveGpio16(bool high)
{
    registers_->Write(kPins, kGpio16(high));
}

void Epec4816Bridge::DriveGpio18(bool high)
{
    registers_->Write(kPins, kGpio18(high));
}

} // namespace Framework
