// Reset, FPGA configuration, the descriptor engine, and the EEPROM behind the bridge's serial pins.
#include "framework/CriticalSection.h"
#include "vantor-video-bridge-zanthe/zanthe/ZantheDevice.h"

namespace Zanthe {
namespace {

constexpr uint32_t kSettleMs = 20;
constexpr uint32_t kInterruptLineOffset = 0x3C;

void SetBit(const CMemoryResource& registers, Register reg, uint32_t bit, bool high)
{
    const uint32_t value = registers.Read(reg);
    registers.Write(reg, high ? value | bit : value & ~bit);
}

} // namespace

// ---- Transfer control ----

void CZantheDevice::SetTransferControl(uint32_t value, uint32_t mask)
{
    registers_.Write(kTransferControl, value);
    const uint32_t readBack = registers_.Read(kTransferControl);
    AtomicOr(&pendingTransfersDone_, ~readBack & previousTransferControl_ & ~mask);
    previousTransferControl_ = readBack;
}

void CZantheDevice::WriteTransferControl(uint32_t value, uint32_t mask)
{
    CTransferRegCriticalSection<Self>(*this, value, mask).Run();
}

// ---- Firmware ----

int32_t CZantheDevice::LoadFirmware(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    if (isFirmwareLoaded_)
        return kOk;
    if (request.inputSize == 0)
        return kRefused;
    // The copy is kept: every EEPROM access has to configure the FPGA again.
    if (!image_.Allocate(request.inputSize, PagedPool))
        return kRefused;
    OsMemCopy(image_.Get(), request.input, request.inputSize);
    return ResultOf(ReloadFpga());
}

bool CZantheDevice::ReloadFpga()
{
    if (!image_ || !ProgramFpga(image_.Get(), static_cast<uint32_t>(image_.Count())))
        return false;
    acquisition_.ResetGrabbers();
    isFirmwareLoaded_ = true;
    return true;
}

void CZantheDevice::ResetBoard()
{
    uint8_t line = 0;
    OsPciReadConfigByte(Info().pciDevice, kInterruptLineOffset, &line);

    bridgeRegisters_.Write(Plx::kInterruptControl, 0);
    bridgeRegisters_.Write8(Plx::kDmaCommand[0], 0);
    bridgeRegisters_.Write8(Plx::kDmaCommand[0], Plx::kDmaAbort);
    bridgeRegisters_.Write(Plx::kDmaMode[0], 0);

    const uint32_t asserted =
        (bridgeRegisters_.Read(Plx::kControl) & ~Plx::kReloadConfiguration) | kResetAsserted;
    bridgeRegisters_.Write(Plx::kControl, asserted);
    OsSleep(kSettleMs);
    bridgeRegisters_.Write(Plx::kControl, asserted & ~kResetBits);
    OsSleep(kSettleMs);
    bridgeRegisters_.Write(Plx::kControl, (asserted & ~kResetBits) | Plx::kReloadConfiguration);
    OsSleep(kSettleMs);
    bridgeRegisters_.Write(Plx::kControl, asserted & ~kResetBits);

    OsPciWriteConfigByte(Info().pciDevice, kInterruptLineOffset, line);
    ForgetPending();
    isEngineStarted_ = false;
}

bool CZantheDevice::ProgramFpga(const uint8_t* image, uint32_t sizeBytes)
{
    if (!image)
        return false;
    ResetBoard();
    for (uint32_t position = 0; position < sizeBytes; ++position)
        registers_.Write8(kConfigurationPort, image[position]);
    OsSleep(kSettleMs);
    if (bridgeRegisters_.Read(Plx::kControl) & kFpgaNotConfigured) {
        OsPrintk("ZANTHE.SYS: FPGA not configured\n");
        return false;
    }
    bridgeRegisters_.Write(Plx::kDmaMode[0], kDmaTransferMode);
    bridgeRegisters_.Write(Plx::kInterruptControl, kInterruptsOn);
    registers_.Write(kBoardControl, kBoardStarting);
    OsSleep(kSettleMs);
    registers_.Write(kBoardControl, kBoardRunning);
    bridgeRegisters_.Write(Plx::kArbitration, Plx::kArbitrationSetting);
    bridgeRegisters_.Write(Plx::kDmaThresholds, kThresholdSetting);
    if (!StartDescriptorDma())
        return false;
    registers_.Write(kStatus, kStatusClearAll);
    registers_.Write(kStatus, kStatusEnable);
    return true;
}

bool CZantheDevice::StartDescriptorDma()
{
    const DmaDescriptor idle{{scratch_.BusAddress(), kDescriptorBase, 4, kDescriptorBase | 8}};
    if (!writer_.WriteLocalMemory(kDescriptorBase, &idle, sizeof idle))
        return false;
    if (isEngineStarted_) {
        WriteTransferControl(kEngineRestart, 0xFFFFFFFF);
        return true;
    }
    registers_.Write(kDescriptorStart, kDescriptorBase);
    WriteTransferControl(kEngineFirstStart, 0xFFFFFFFF);
    isEngineStarted_ = true;
    SetBit(bridgeRegisters_, Plx::kInterruptControl, Plx::kDmaInterruptEnable[0], true);
    bridgeRegisters_.Write(Plx::kDmaDescriptor[0], kDescriptorBase | 8);
    bridgeRegisters_.Write8(Plx::kDmaCommand[0], Plx::kDmaEnable);
    bridgeRegisters_.Write8(Plx::kDmaCommand[0], Plx::kDmaEnable | Plx::kDmaStart);
    return true;
}

void CZantheDevice::StopDma()
{
    WriteTransferControl(kAllStopped, 0xFFFFFFFF);
    SetBit(bridgeRegisters_, Plx::kInterruptControl, Plx::kDmaInterruptEnable[0], false);
    bridgeRegisters_.Write8(Plx::kDmaCommand[0], 0);
    bridgeRegisters_.Write8(Plx::kDmaCommand[0], Plx::kDmaAbort);
}

// ---- The EEPROM ----

int32_t CZantheDevice::EepromPins(const MicrowirePinOperation& operation)
{
    auto& device = *static_cast<Self*>(operation.context);
    const CMemoryResource& bridge = device.bridgeRegisters_;
    // The EEPROM's pins are bits of the bridge's control register.
    switch (operation.operation) {
    case MicrowirePinOperation::ChipSelect:
        SetBit(bridge, Plx::kControl, Plx::kChipSelect, operation.level);
        return 0;
    case MicrowirePinOperation::Clock:
        SetBit(bridge, Plx::kControl, Plx::kSerialClock, operation.level);
        return 0;
    case MicrowirePinOperation::DataIn:
        SetBit(bridge, Plx::kControl, Plx::kDataIn, operation.level);
        return 0;
    case MicrowirePinOperation::DataOut:
        SetBit(bridge, Plx::kControl, Plx::kDataIn, true);
        return (bridge.Read(Plx::kControl) & Plx::kDataOut) != 0;
    case MicrowirePinOperation::Begin: device.ResetBoard(); return 0;
    case MicrowirePinOperation::End: device.ReloadFpga(); return 0;
    default: return -1;
    }
}

/// An access resets the board, so it is refused while a grabber runs.
bool CZantheDevice::CanReachNvMemory(const IoRequest& request)
{
    uint32_t offset;
    return request.Read(offset) && offset % 2 == 0 && request.outputSize % 2 == 0 &&
           RangeFits(offset, request.outputSize, kEepromBytes) && !acquisition_.IsAnyRunning();
}

int32_t CZantheDevice::IoctlWriteNvMemory(const IoRequest& request)
{
    if (!CanReachNvMemory(request))
        return kRefused;
    uint32_t offset;
    OsMemCopy(&offset, request.input, sizeof offset);
    CGuard guard(deviceSemaphore_);
    eeprom_.MicrowireSetPinHandler(EepromPins, this);
    return ResultOf(eeprom_.MicrowireEepromWrite(request.output, request.outputSize, offset / 2));
}

int32_t CZantheDevice::IoctlReadNvMemory(const IoRequest& request)
{
    if (!CanReachNvMemory(request))
        return kRefused;
    uint32_t offset;
    OsMemCopy(&offset, request.input, sizeof offset);
    CGuard guard(deviceSemaphore_);
    eeprom_.MicrowireSetPinHandler(EepromPins, this);
    return ResultOf(eeprom_.MicrowireEepromRead(request.output, request.outputSize, offset / 2));
}

} // namespace Zanthe
