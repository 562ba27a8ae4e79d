// Bring-up, tear-down and interrupts. Register requests and I2C are in C878VideoRegisters.cpp.
#include "C878Video.h"

#include "BoardDetection.h"
#include "C878RiscBuilder.h"
#include "CGrabber.h"
#include "I2CDevices.h"
#include "Registers.h"

namespace Bt878 {

C878Video::~C878Video()
{
    Terminate();
}

int32_t C878Video::Start()
{
    const t_DeviceBar& bar = Info().bars[0];
    if (Info().barCount == 0 || bar.lengthBytes <= kGpioData.offset || Info().hasInterrupt == 0) {
        return kRefused;
    }
    if (const int32_t result = window_.Map(bar.physicalAddress, bar.lengthBytes); result != 0) {
        return result;
    }

    Reset();
    cardType_ = DetectBoardType(Info(), window_);
    if (cardType_ == CardType::Unknown) {
        return kRefused;
    }
    Reset();
    InitPll();
    if (const int32_t result = ConnectInterrupt(); result != 0) {
        return result;
    }
    dma_ = CreateDmaObject();
    return 0;
}

OsDmaObject* C878Video::CreateDmaObject() const
{
    constexpr uint32_t kMaxDmaBytes = 0x40000000;
    return OsCreateDmaObject(Info().pciDevice, false, kMaxDmaBytes, nullptr);
}

void C878Video::Reset()
{
    constexpr uint32_t kResetMs = 100;

    window_.Write(kSoftReset, 0xFFFFFFFF);
    OsSleep(kResetMs);
}

void C878Video::InitPll()
{
    // From the 28.636 MHz crystal these make 35.469 MHz, eight times the PAL colour carrier.
    constexpr uint32_t kFractionHigh = 0xDC;
    constexpr uint32_t kFractionLow = 0xF9;
    constexpr uint32_t kInteger = 0x8E;
    constexpr uint32_t kLockTries = 501;
    constexpr uint32_t kSettleMs = 20;

    ModifyRegister(kTimingControl, kTimingClockMask, 0);
    window_.Write(kPllFractionHigh, kFractionHigh);
    window_.Write(kPllFractionLow, kFractionLow);
    window_.Write(kPllInteger, kInteger);
    for (uint32_t attempt = 0; attempt < kLockTries && (window_.Read(kDeviceStatus) & kPllLockLost) != 0;
         ++attempt) {
        ModifyRegister(kDeviceStatus, kPllLockLost, 0);
        OsSleep(kSettleMs);
    }
    ModifyRegister(kTimingControl, kTimingClockFromPll, kTimingClockFromPll);
}

int32_t C878Video::ConnectInterrupt()
{
    DisableInterrupts(kIrqAll);
    if (OsRequestIrq(&interrupt_, Info().interruptLine, Name(), &interruptHandler_) != 0) {
        return kRefused;
    }
    interruptRequested_ = true;
    SetInterruptHandle(interrupt_);
    I2CSetFrequency(kI2CStandardHz);
    Synchronised([this] { EnableInterrupts(kIrqI2CDone); });
    return 0;
}

void C878Video::Terminate()
{
    SetIoChangeSink(nullptr);
    if (interruptRequested_) {
        Synchronised([this] {
            ModifyRegister(kGpioDmaControl, kDmaEnable, 0);
            DisableInterrupts(kIrqAll);
        });
        OsFreeIrq(interrupt_, &interruptHandler_);
    }
    RemoveAllTransfers();
    if (dma_ != nullptr) {
        OsDeleteDmaObject(dma_);
    }
}

CGenericRiscBuilder* C878Video::CreateBuilder()
{
    return new (NonPagedPool) C878RiscBuilder(dma_);
}

void C878Video::EnableInterrupts(uint32_t mask)
{
    const uint32_t added = mask & ~enabledInterrupts_;
    if (added == 0) {
        return;
    }
    if ((added & kIrqGpio) != 0 && cardType_ != CardType::Jask) {
        RearmPulseLatch();
    }
    enabledInterrupts_ |= mask;
    window_.Write(kInterruptMask, enabledInterrupts_);
}

void C878Video::DisableInterrupts(uint32_t mask)
{
    if ((enabledInterrupts_ & mask) == 0 && mask != kIrqAll) {
        return;
    }
    enabledInterrupts_ &= ~mask;
    window_.Write(kInterruptMask, enabledInterrupts_);
    window_.Write(kInterruptStatus, ~enabledInterrupts_);
}

void C878Video::RearmPulseLatch()
{
    ModifyRegister(kGpioData, kPinPulseEnable, 0);
    ModifyRegister(kGpioData, kPinPulseEnable, kPinPulseEnable);
}

bool C878Video::DeviceIsrEntry(int32_t /*line*/, void* function)
{
    return static_cast<C878Video*>(function)->Isr();
}

bool C878Video::Isr()
{
    const uint32_t status = window_.Read(kInterruptStatus);
    const uint32_t pending = status & window_.Read(kInterruptMask);
    if (pending == 0) {
        return false;
    }
    window_.Write(kInterruptStatus, status);

    if ((pending & kIrqI2CDone) != 0) {
        OnI2CDone((status & kStatusI2CAcknowledged) != 0);
    }
    if (grabber_ != nullptr) {
        grabber_->HandleInterrupt(pending);
    }
    if ((pending & kIrqGpio) != 0 && cardType_ == CardType::Jask &&
        (window_.Read(kGpioData) & kPinIoChangeIdle) == 0) {
        FetchIoChange();
    }
    Kick();
    return true;
}

void C878Video::FetchIoChange()
{
    ioChange_[0] = ioChange_[1] = 0;
    I2CCommand read = I2CCommand::Read(kPsoc, sizeof ioChange_, ioChange_);
    read.action = I2CAction::Driver;

    // The PSoC holds its line until it has been read; IoChangeDpc lets the next change in.
    if (QueueReadAt(kPsocChanges, read)) {
        DisableInterrupts(kIrqGpio);
    }
}

void C878Video::I2CDriverAction()
{
    ioChangeDpc_.Queue(ioChange_[0] | ioChange_[1] << 8);
}

void C878Video::IoChangeDpc(uint32_t value)
{
    const CSpinLockGuard lock(sinkLock_);
    if (sink_ != nullptr) {
        sink_->NotifyIoChange(value);
        Synchronised([this] { EnableInterrupts(kIrqGpio); });
    }
}

void C878Video::SetIoChangeSink(IoChangeSink* sink)
{
    const CSpinLockGuard lock(sinkLock_);
    sink_ = sink;
}

} // namespace Bt878
