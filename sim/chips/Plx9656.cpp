#include "sim/chips/Plx9656.h"

#include <utility>

namespace Sim {
namespace {

constexpr uint32_t kRangeBytes = 0x200;

constexpr uint32_t kArbitration = 0x08;
constexpr uint32_t kRegionDescriptor = 0x18;
constexpr uint32_t kLocalReadyEnable = 1 << 6;
constexpr uint32_t kThresholds = 0xB0;

constexpr uint32_t kInterruptControl = 0x68;
constexpr uint32_t kPciInterruptEnable = 1 << 8;
constexpr uint32_t kLocalInterruptEnable = 1 << 11;
constexpr uint32_t kLocalInterruptActive = 1 << 15;
constexpr uint32_t kDmaInterruptEnable[] = {1 << 18, 1 << 19};
constexpr uint32_t kDmaInterruptActive[] = {1 << 21, 1 << 22};

constexpr uint32_t kControl = 0x6C;
constexpr uint32_t kUserInput = 1 << 17;
constexpr uint32_t kSerialClock = 1 << 24;
constexpr uint32_t kChipSelect = 1 << 25;
constexpr uint32_t kDataIn = 1 << 26;
constexpr uint32_t kDataOut = 1 << 27;
constexpr uint32_t kReloadConfiguration = 1 << 29;
constexpr uint32_t kSoftwareReset = 1 << 30;
constexpr uint32_t kDataOutEnable = 1u << 31;

constexpr uint32_t kDmaMode[] = {0x80, 0x94};
constexpr uint32_t kModeChained = 1 << 9;
constexpr uint32_t kModeDoneInterrupt = 1 << 10;
constexpr uint32_t kModeDualAddress = 1 << 18;
constexpr uint32_t kDmaBusAddress[] = {0x84, 0x98};
constexpr uint32_t kDmaLocalAddress[] = {0x88, 0x9C};
constexpr uint32_t kDmaSize[] = {0x8C, 0xA0};
constexpr uint32_t kDmaDescriptor[] = {0x90, 0xA4};

constexpr uint32_t kDmaCommand[] = {0xA8, 0xA9};
constexpr uint32_t kDmaEnable = 1 << 0;
constexpr uint32_t kDmaStart = 1 << 1;
constexpr uint32_t kDmaAbort = 1 << 2;
constexpr uint32_t kDmaClearInterrupt = 1 << 3;
constexpr uint32_t kDmaDone = 1 << 4;

} // namespace

Plx9656::Plx9656(Board& board, PciFunction& function, Model model)
    : board_(board), function_(function), model_(model), registers_(function.AddBar(kRangeBytes))
{
    registers_.Add(kArbitration);
    registers_.Add(kRegionDescriptor).ResetValue(kLocalReadyEnable);
    registers_.Add(kThresholds);
    registers_.Add(kInterruptControl)
        .ReadOnly(kLocalInterruptActive | kDmaInterruptActive[0] | kDmaInterruptActive[1])
        .OnRead([this] { return registers_[kInterruptControl] | ActiveInterrupts(); });
    registers_.Add(kControl)
        .ReadOnly(kUserInput | kDataOut)
        .OnRead([this] { return ReadControl(); })
        .OnWrite([this](uint32_t value) { WriteControl(value); });
    AddDmaChannel(0);
    AddDmaChannel(1);
    function.SetInterruptSource(
        [this] { return (registers_[kInterruptControl] & kPciInterruptEnable) && ActiveInterrupts() != 0; });
}

void Plx9656::AddDmaChannel(uint32_t channel)
{
    for (const uint32_t* offsets : {kDmaMode, kDmaBusAddress, kDmaLocalAddress, kDmaSize, kDmaDescriptor})
        registers_.Add(offsets[channel]);
    registers_.Add(kDmaCommand[channel])
        .OnRead([&state = channels_[channel]] {
            return (state.isEnabled ? kDmaEnable : 0) | (state.isRunning ? 0 : kDmaDone);
        })
        .OnWrite([this, channel](uint32_t command) { WriteDmaCommand(channel, command); });
}

uint32_t Plx9656::ActiveInterrupts()
{
    const uint32_t enables = registers_[kInterruptControl];
    uint32_t active = 0;
    if ((enables & kLocalInterruptEnable) && localInterrupt && localInterrupt())
        active |= kLocalInterruptActive;
    for (const uint32_t channel : {0, 1}) {
        if ((enables & kDmaInterruptEnable[channel]) && channels_[channel].hasInterrupt)
            active |= kDmaInterruptActive[channel];
    }
    return active;
}

uint32_t Plx9656::ReadControl()
{
    // Both data pins share a wire, which the bridge must let go of before the EEPROM can be heard.
    const uint32_t control = registers_[kControl];
    const bool listens = control & (model_ == Model::Pci9656 ? kDataOutEnable : kDataIn);
    const bool dataOut = listens ? !eeprom || eeprom->DataOut() : (control & kDataIn) != 0;
    return control | (dataOut ? kDataOut : 0) | (userInput && userInput() ? kUserInput : 0);
}

void Plx9656::WriteControl(uint32_t value)
{
    const uint32_t risen = value & ~std::exchange(lastControl_, value);
    if (eeprom)
        eeprom->SetPins({(value & kChipSelect) != 0, (value & kSerialClock) != 0, (value & kDataIn) != 0});
    if (risen & kReloadConfiguration)
        function_.ForgetInterruptLine();
    if (risen & kSoftwareReset) {
        channels_[0] = channels_[1] = {};
        dma1Timer_.Stop();
        if (onReset)
            onReset();
    }
}

void Plx9656::WriteDmaCommand(uint32_t channel, uint32_t command)
{
    Channel& state = channels_[channel];
    state.isEnabled = command & kDmaEnable;
    if (command & kDmaClearInterrupt)
        state.hasInterrupt = false;
    if (command & kDmaAbort)
        state.isRunning = false;
    if (!state.isEnabled || !(command & kDmaStart))
        return;
    state.isRunning = true;
    if (channel == 1 && !fpgaSteersDma1)
        dma1Timer_.Start({});
    else if (onDma0Started)
        onDma0Started();
}

void Plx9656::RunDma1()
{
    if (!channels_[1].isRunning)
        return;
    const uint32_t mode = registers_[kDmaMode[1]];
    bool wantsInterrupt = mode & kModeDoneInterrupt;
    if (mode & kModeChained)
        wantsInterrupt |=
            FetchChain(board_, registers_[kDmaDescriptor[1]], mode & kModeDualAddress, onDma1Data);
    else
        FetchBlock(board_, registers_[kDmaBusAddress[1]], registers_[kDmaLocalAddress[1]],
                   registers_[kDmaSize[1]], onDma1Data);
    channels_[1].isRunning = false;
    channels_[1].hasInterrupt |= wantsInterrupt;
}

} // namespace Sim
