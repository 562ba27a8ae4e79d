// Brings a board from reset to ready with the entries of an HFM file.
#include "framework/Issp.h"
#include "framework/PlxRegisters.h"
#include "vantor-video-bridge-zanthe/video-bridge/ChainBuilder.h"
#include "vantor-video-bridge-zanthe/video-bridge/IsspPinControl.h"
#include "vantor-video-bridge-zanthe/video-bridge/VideoBridgeDevice.h"

using Surfaces::kLocalMemoryBase;

namespace VideoBridge {
namespace {

constexpr uint32_t kSettleMs = 20;

// The bridge: channel 0 walks the descriptors on demand, channel 1 sends single command lines.
constexpr uint32_t kImageDmaMode = Plx::kModeChained | Plx::kModeOnDemand;
constexpr uint32_t kCommandLineDmaMode = 0x20C43;
constexpr uint32_t kDmaThresholdSetting = 0x30030660;

// Local-bus words for the PSoC.
constexpr uint32_t kReadPsocVersion = 0xC1020000;
constexpr uint32_t kStartPsoc = 0xC0010000;

HfmIds IdsOf(const t_DeviceInfo& info)
{
    constexpr uint32_t kOnlyVariant = 0;
    return {info.deviceId | uint32_t{info.vendorId} << 16,
            info.subsystemId | uint32_t{info.subsystemVendorId} << 16, kOnlyVariant};
}

} // namespace

int32_t CVideoBridgeDevice::LoadFirmware(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    if (isFirmwareLoaded_)
        return kOk;

    // The caller could change its own copy between the checks and their use.
    COwnedArray<uint8_t> image;
    if (request.inputSize == 0 || !image.Allocate(request.inputSize, PagedPool))
        return kRefused;
    OsMemCopy(image.Get(), request.input, request.inputSize);

    eeprom_.LoadEepromCache();
    isFirmwareLoaded_ = ProgramHfm(image.Get(), request.inputSize);
    return ResultOf(isFirmwareLoaded_);
}

bool CVideoBridgeDevice::ProgramHfm(const void* image, uint32_t sizeBytes)
{
    ResetBoard();
    return CHfmImage(image, sizeBytes).ProgramMatchingEntries(IdsOf(Info()), [this](const HfmItem& item) {
        return ProgramHfmEntry(item);
    });
}

bool CVideoBridgeDevice::ProgramHfmEntry(const HfmItem& item)
{
    switch (item.entry.type) {
    case HfmEntryType::Fpga: return ProgramFpga(item);
    case HfmEntryType::DecoderCode: return LoadDecoderCode(item);
    case HfmEntryType::Psoc: return ProgramPsoc(item);
    default: return false;
    }
}

void CVideoBridgeDevice::ResetBoard()
{
    KeepingInterruptLine([this] {
        bridge_.DisableInterrupts();
        bridgeRegisters_.Write8(Plx::kDmaCommand[0], 0);
        if (!(bridgeRegisters_.Read8(Plx::kDmaCommand[0]) & Plx::kDmaDone))
            bridgeRegisters_.Write8(Plx::kDmaCommand[0], Plx::kDmaAbort);
        bridgeRegisters_.Write(Plx::kDmaMode[0], 0);

        bridgeRegisters_.Modify(Plx::kControl, Plx::kReloadConfiguration, Plx::kUserPinSelect);
        bridge_.SoftwareReset();
        bridge_.ReloadConfiguration();
    });
    acquisition_.ForgetLatched();
    AtomicFetchAndClear(&auxiliaryEvents_);
    isDescriptorDmaStarted_ = false;
}

// ---- The FPGA ----

bool CVideoBridgeDevice::ProgramFpga(const HfmItem& item)
{
    if (!ConfigureFpga(item) || !encoderPort_.AllocateLineBuffer(DmaObject()))
        return false;

    bridgeRegisters_.Write(Plx::kDmaMode[0], kImageDmaMode);
    bridgeRegisters_.Write(Plx::kDmaMode[1], kCommandLineDmaMode);
    bridgeRegisters_.Write(Plx::kInterruptControl, Plx::kPciInterruptEnable | Plx::kLocalInterruptEnable |
                                                       Plx::kDmaInterruptEnable[1]);
    registers_.Write(kInterruptEnable, kEnableAcquisitionInterrupts);
    OsSleep(kSettleMs);
    if (registers_.Read(kSignature) >> 16 != kSignatureHigh) {
        OsPrintk("%s: LB error\n", kMessagePrefix);
        return false;
    }

    bridgeRegisters_.Write(Plx::kArbitration, Plx::kArbitrationSetting);
    bridgeRegisters_.Write(Plx::kDmaThresholds, kDmaThresholdSetting);
    registers_.Write(kEngineControl, kEngineOn);
    if (!StartDescriptorDma())
        return false;
    registers_.Write(kPeripheralControl, kPsocRunning);
    return true;
}

bool CVideoBridgeDevice::ConfigureFpga(const HfmItem& item)
{
    const HfmEntry& entry = item.entry;
    const Register port{entry.position};
    const Register check{entry.checkOffset};
    if (!registers_.Contains(port, 1) || entry.checkBar >= kBarCount || !Bar(entry.checkBar).Contains(check))
        return false;

    // A blank FPGA never signals that it is ready, so the bridge must not wait for that.
    bridge_.DisableLocalReady();
    for (uint32_t i = 0; i < entry.dataBytes; ++i)
        registers_.Write8(port, item.data[i]);
    SleepMicroseconds(entry.delayUs);
    bridge_.EnableLocalReady();

    if ((Bar(entry.checkBar).Read(check) & entry.checkMask) != entry.expected) {
        OsPrintk("%s: FPGA not configured\n", kMessagePrefix);
        return false;
    }
    return true;
}

bool CVideoBridgeDevice::StartDescriptorDma()
{
    constexpr uint32_t kIdleSource = 0x40200000;
    constexpr uint32_t kIdleLength = 0x2000010;

    const DmaDescriptor idle{{scratch_.BusAddress(), kIdleSource, kIdleLength, kIdleLink}};
    if (!writer_.WriteLocalMemory(kLocalMemoryBase, &idle, sizeof idle))
        return false;
    if (!isDescriptorDmaStarted_) {
        registers_.Write(kDescriptorBase, kLocalMemoryBase);
        registers_.Write(kIdleChainControl, kCodeRun);
        isDescriptorDmaStarted_ = true;
        bridge_.EnableDma(kLocalMemoryBase, 0, true);
    }
    return true;
}

// ---- The video decoders ----

bool CVideoBridgeDevice::LoadDecoderCode(const HfmItem& item)
{
    constexpr uint32_t kMaxCodeBytes = 32768;
    constexpr uint32_t kStallUs = 20;

    const uint32_t lengthBytes = item.entry.dataBytes;
    if (lengthBytes % kCommandLineBytes != 0 || lengthBytes > kMaxCodeBytes ||
        (!decoderCode_ && !decoderCode_.Allocate(kMaxCodeBytes, PagedPool)))
        return false;
    OsMemCopy(decoderCode_.Get(), item.data, lengthBytes);
    decoderLineCount_ = lengthBytes / kCommandLineBytes;
    StallMicroseconds(kStallUs);
    registers_.Write16(kDecoderControl, kRunDecoders);
    return true;
}

// ---- The PSoC, which runs the I/O lines and the watchdog ----

bool CVideoBridgeDevice::ProgramPsoc(const HfmItem& item)
{
    constexpr uint32_t kBootMs = 1000;

    // The first PCI Wardels have none.
    if ((Info().deviceId == kWardel || Info().deviceId == kWardelRc) && eeprom_.IsEarlyRevision()) {
        ioMonitor_.Disable();
        return true;
    }

    OsSleep(kBootMs);
    const uint32_t version = item.entry.expected;
    if (!PsocHasVersion(version)) {
        CIsspVideoBridgePinControl pins(registers_);
        registers_.Write(kPeripheralControl, kPsocProgramming);
        CISSP(&pins, 0, 0).ProgramFromIntelHex(item.Text(), item.entry.dataBytes);
        registers_.Write(kPeripheralControl, kPsocRunning);
        if (!PsocHasVersion(version))
            return false;
    }

    // A PSoC that does not answer alike twice costs the board its I/O lines, but not its pictures.
    uint32_t start = kStartPsoc;
    if (PsocHasVersion(version) && localBus_.LocalBusTransaction(start, kPsocBus))
        ioMonitor_.Enable();
    return true;
}

bool CVideoBridgeDevice::PsocHasVersion(uint32_t version)
{
    constexpr uint32_t kRecoveryMs = 5;

    uint32_t word = kReadPsocVersion;
    const bool answered = localBus_.LocalBusTransaction(word, kPsocBus);
    OsSleep(kRecoveryMs);
    return answered && (word & 0xFFFF) == version;
}

} // namespace VideoBridge
