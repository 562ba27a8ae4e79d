// Brings a V3 board from reset to acquiring with the entries of an HFM file that match it.
#include "framework/Issp.h"
#include "framework/IsspPinControl.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {
namespace {

constexpr uint32_t kSettleUs = 20000;
constexpr uint32_t kDmaThresholds[] = {16, 112, 16, 112};
constexpr uint32_t kMbcPollCount = 501;
constexpr uint32_t kPsocBootMs = 1000;
constexpr uint32_t kPsocRecoveryMs = 5;

class CIsspV3PinControl final : public CIsspRegisterPinControl {
public:
    explicit CIsspV3PinControl(const CMemoryResource& registers)
        : CIsspRegisterPinControl(registers, kCommandControl)
    {
    }
};

} // namespace

int32_t CV3Device::IoctlLoadFirmware(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    if (isFirmwareLoaded_)
        return kOk;
    if (request.inputSize == 0)
        return kRefused;
    // The caller could change its own copy between the checks and their use.
    hfm_.Free();
    hfmBytes_ = 0;
    if (!hfm_.Allocate(request.inputSize, PagedPool))
        return kRefused;
    OsMemCopy(hfm_.Get(), request.input, request.inputSize);
    hfmBytes_ = request.inputSize;
    variant_ = 0;
    return ResultOf(ProgramFirmware());
}

int32_t CV3Device::IoctlConfigureFpga(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    uint32_t variant;
    // A variant whose programming failed is programmed again when it is asked for again.
    if (!request.Read(variant) || (variant == variant_ && isFirmwareLoaded_) || !hfm_)
        return kOk;
    variant_ = variant;
    return ResultOf(ProgramFirmware());
}

bool CV3Device::ProgramFirmware()
{
    isFirmwareLoaded_ = false;
    if (!hfm_ || !ProgramHfm(hfm_.Get(), hfmBytes_))
        return false;
    eeprom_.LoadEepromCache();
    {
        CSpinLockGuard guard(channelLock_);
        for (COwned<DmaChannel>& channel : channels_) {
            if (channel->IsActive())
                channel->Stop(false);
            channel->Clear();
        }
    }
    isFirmwareLoaded_ = true;
    return true;
}

bool CV3Device::ProgramHfm(const void* image, uint32_t sizeBytes)
{
    ResetBoard();
    const HfmIds ids{Info().deviceId, Info().subsystemId, variant_};
    return CHfmImage(image, sizeBytes).ProgramMatchingEntries(ids, [this](const HfmItem& item) {
        return ProgramEntry(item);
    });
}

bool CV3Device::ProgramEntry(const HfmItem& item)
{
    switch (item.entry.type) {
    case HfmEntryType::Fpga: return ProgramFpgaEntry(item);
    case HfmEntryType::Mbc: return LoadMbcBitstream(item);
    case HfmEntryType::Psoc: return ProgramPsocEntry(item);
    default: return false;
    }
}

void CV3Device::ResetBoard()
{
    if (isDmaStarted_)
        StopAllDma();
    KeepingInterruptLine([this] { bridge_.EnterConfigurationMode(); });
    for (uint32_t& events : channelEvents_)
        AtomicFetchAndClear(&events);
    for (uint32_t engine = 0; engine < model_.engineCount; ++engine) {
        AtomicFetchAndClear(&EngineAt(engine).completions);
        EngineAt(engine).lastControl = 0;
    }
}

bool CV3Device::ProgramFpgaEntry(const HfmItem& item)
{
    const HfmEntry& entry = item.entry;
    const Register port{entry.position};
    const Register check{entry.checkOffset};
    if (!registers_.Contains(port, 1) || !bridgeRegisters_.Contains(check))
        return false;
    for (uint32_t index = 0; index < entry.dataBytes; ++index)
        registers_.Write8(port, item.data[index]);
    bridge_.EnterOperationalMode(entry.delayUs);
    if ((bridgeRegisters_.Read(check) & entry.checkMask) != entry.expected) {
        OsPrintk("%s: FPGA not configured\n", model_.messagePrefix);
        return false;
    }
    bridge_.SetDmaConfiguration(true, false);
    bridge_.SetDmaThresholds(kDmaThresholds[0], kDmaThresholds[1], kDmaThresholds[2], kDmaThresholds[3]);
    EnterFpgaOperationalMode();
    SleepMicroseconds(kSettleUs);
    if (!TestLocalBus()) {
        OsPrintk("%s: LB error\n", model_.messagePrefix);
        return false;
    }
    registers_.Write(kBoardControl, kLoadedStatus[0]);
    registers_.Write(kBoardControl, kLoadedStatus[1]);
    if (!StartDmaEngines())
        return false;
    ResetLocalBus();
    return true;
}

void CV3Device::EnterFpgaOperationalMode()
{
    for (uint32_t engine = 0; engine < model_.engineCount; ++engine)
        registers_.Write(AtEngine(kBoardControl, engine), kFpgaOperational);
}

bool CV3Device::LoadMbcBitstream(const HfmItem& item)
{
    constexpr uint32_t kMbcUnitBytes = 8;
    const HfmEntry& entry = item.entry;
    if (entry.dataBytes % kMbcUnitBytes != 0) {
        OsPrintk("%s: invalid .mbc file size\n", model_.messagePrefix);
        return false;
    }
    const Register start{entry.startOffset};
    const Register done{entry.checkOffset};
    if (entry.startBar >= kBarCount || entry.checkBar >= kBarCount || !Bar(entry.startBar).Contains(start) ||
        !Bar(entry.checkBar).Contains(done) ||
        !EngineAt(0).writer.WriteBlock(item.data, entry.position, entry.dataBytes))
        return false;
    Bar(entry.startBar).Write(start, entry.startValue);
    for (uint32_t poll = 0; poll < kMbcPollCount; ++poll) {
        SleepMicroseconds(entry.delayUs);
        if ((Bar(entry.checkBar).Read(done) & entry.checkMask) == entry.expected) {
            registers_.Write(kBoardControl, kMbcDoneStatus[0]);
            registers_.Write(kBoardControl, kMbcDoneStatus[1]);
            return true;
        }
    }
    registers_.Write(kBoardControl, kMbcFailedStatus[0]);
    registers_.Write(kBoardControl, kMbcFailedStatus[1]);
    return false;
}

bool CV3Device::ProgramPsocEntry(const HfmItem& item)
{
    registers_.Write(kCommandControl, kPsocRunning);
    OsSleep(kPsocBootMs);
    if (PsocHasVersion(item.entry.expected))
        return true;
    CIsspV3PinControl pins(registers_);
    registers_.Write(kCommandControl, kPsocProgramming);
    CISSP(&pins, 0, 0).ProgramFromIntelHex(item.Text(), item.entry.dataBytes);
    registers_.Write(kCommandControl, kPsocRunning);
    return PsocHasVersion(item.entry.expected);
}

/// A PSoC that does not answer counts as one with another version.
bool CV3Device::PsocHasVersion(uint32_t version)
{
    const int32_t answer = SendBoardCommand(kReadPsocVersion);
    OsSleep(kPsocRecoveryMs);
    return answer >= 0 && static_cast<uint32_t>(answer) == version;
}

bool CV3Device::TestLocalBus(Register reg)
{
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t value = 1u << bit;
        const uint32_t patterns[] = {value, ~value};
        for (const uint32_t pattern : patterns) {
            registers_.Write(reg, pattern);
            if (registers_.Read(reg) != pattern)
                return false;
        }
    }
    return true;
}

bool CV3Device::TestLocalBus()
{
    if (!TestLocalBus(kLocalBusTest))
        return false;
    if (model_.engineCount < 2)
        return true;
    const Register second = AtEngine(kLocalBusTest, 1);
    if (!TestLocalBus(second))
        return false;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t value = 1u << bit;
        registers_.Write(kLocalBusTest, value);
        registers_.Write(second, ~value);
        if (registers_.Read(kLocalBusTest) != value || registers_.Read(second) != ~value)
            return false;
    }
    return true;
}

void CV3Device::ResetLocalBus()
{
    for (uint32_t engine = model_.engineCount; engine-- > 0;) {
        const Register pair[] = {kLocalBusReset[1], kLocalBusReset[0]};
        for (const Register reg : pair) {
            registers_.Write(AtEngine(reg, engine), kLocalBusResetOff);
            registers_.Write(AtEngine(reg, engine), 1);
        }
    }
}

} // namespace V3
