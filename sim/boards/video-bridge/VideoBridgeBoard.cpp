#include "sim/boards/video-bridge/VideoBridgeBoard.h"

#include "protocol/VideoBridgeRequests.h"
#include "sim/Installation.h"

#include <cstring>

namespace Sim::VideoBridge {
namespace {

namespace Wire = Protocol::VideoBridge;

constexpr uint16_t kVendorId = 0x1A6E;
constexpr uint32_t kRangeBytes = 0x40000;
constexpr uint32_t kUnitCount = 48;

constexpr uint32_t kInterruptEnable = 0x00000;
constexpr uint32_t kIoLinesPending = 0x00800;
constexpr uint32_t kInterruptStatus = 0x01000;
constexpr uint32_t kIoLinesEnabled = 0x01800;
constexpr uint32_t kEngineControl = 0x02000;
constexpr uint32_t kIdleChainControl = 0x03000;
constexpr uint32_t kGrabberControl[] = {0x04000, 0x04800, 0x04400};
constexpr uint32_t kBlocksEnded = 0x05000;
constexpr uint32_t kFramesEnded = 0x06000;
constexpr uint32_t kDescriptorBase = 0x07000;
constexpr uint32_t kFirstDescriptor = 0x08000;
constexpr uint32_t kWriterControl = 0x09000;
constexpr uint32_t kWriterStatus = 0x09800;
constexpr uint32_t kWriterAddress = 0x0A000;
constexpr uint32_t kWriterLength = 0x0B000;
constexpr uint32_t kCodeStatus = 0x0D000;
constexpr uint32_t kStopLinesPending = 0x0E800;
constexpr uint32_t kIoLineStates = 0x0F000;
constexpr uint32_t kPeripheralControl = 0x10000;
constexpr uint32_t kLocalBusStatus = 0x11000;
constexpr uint32_t kLocalBusData[] = {0x12000, 0x13000};
constexpr uint32_t kErrorsPending = 0x15000;
constexpr uint32_t kGrabberCommand[] = {0x16000, 0x16800, 0x16400};
constexpr uint32_t kImageGrabbersStopped = 0x17000;
constexpr uint32_t kBridgeGrabbersStopped = 0x17400;
constexpr uint32_t kViolationsPending = 0x19000;
constexpr uint32_t kAuxiliaryPending = 0x1A000;
constexpr uint32_t kSignature = 0x1B000;
constexpr uint32_t kDecoderControl = 0x1E000;
constexpr uint32_t kConfigurationPort = 0x1F000;
constexpr uint32_t kCodeData = 0x20000;
constexpr uint32_t kLaneStride = 0x1000;
constexpr uint32_t kLaneCommandPort = 0x30EA0;
constexpr uint32_t kLaneStatus = 0x30F40;
constexpr uint32_t kLaneData = 0x30F60;
constexpr uint32_t kLaneAddress = 0x30F80;

constexpr uint32_t kEngineOn = 0x10000;
constexpr uint32_t kWriterReady = 0x10000;
constexpr uint32_t kLocalBusReady[] = {0x1, 0x100};
constexpr uint32_t kPsocRunning = 0x800;
constexpr uint32_t kLaneBusy = 2;
constexpr uint32_t kLaneWrite = 0x8000;
constexpr uint32_t kCodeRun = 1;
constexpr uint32_t kCodeStop = 2;

constexpr uint32_t kLocalBusInterrupt[] = {0x1000, 0x2000};
constexpr uint32_t kIoLineInterrupt = 0x4000;
constexpr uint32_t kWriterInterrupt = 0x80000;

/// The registers of pending bits, each with the status bit that it raises.
constexpr std::pair<uint32_t, uint32_t> kPendingRegisters[] = {{kStopLinesPending, 0x8000},
                                                               {kFramesEnded, 0x10000},
                                                               {kBlocksEnded, 0x20000},
                                                               {kViolationsPending, 0x1000000},
                                                               {kAuxiliaryPending, 0x2000000}};

/// Each I/O line has a bit for "high" and, above it, one for "low".
constexpr uint32_t kLineHighBits[] = {0x1, 0x8, 0x100, 0x800};

uint32_t LineBit(uint32_t line, bool high)
{
    return kLineHighBits[line] << (high ? 0 : 1);
}

/// The inputs run across the connectors' groups of four.
uint32_t ConnectorOfInput(uint32_t input)
{
    return input % 4 * 4 + input / 4;
}

/// Of a pair of bits, the lower sets `bit` in `word` and the upper clears it.
void ApplyPair(uint32_t& word, uint32_t bit, uint32_t pair)
{
    if (pair & 1)
        word |= bit;
    if (pair & 2)
        word &= ~bit;
}

std::vector<uint8_t> EepromContents(uint32_t serialNumber)
{
    std::vector<uint8_t> bytes = ReadEepromFile("video-bridge");
    std::memcpy(&bytes.at(Wire::kIdentityOffset), &serialNumber, sizeof serialNumber);
    return bytes;
}

} // namespace

VideoBridgeBoard::VideoBridgeBoard(const BoardSlot& slot, uint16_t deviceId)
    : Board(slot),
      deviceId_(deviceId),
      function_(AddFunction({kVendorId, deviceId, kVendorId, 1, 1})),
      bridge_(*this, function_),
      registers_(function_.AddBar(kRangeBytes)),
      fpga_(*this, IsTalvo() ? "Talvo" : "Wardel"),
      eeprom_(*this, EepromContents(slot.serialNumber)),
      codes_(slot.name, kUnitCount, [this](Protocol::Opcode, uint32_t, uint32_t) {
          Fail("%s takes no action codes", Name().c_str());
      })
{
    bridge_.eeprom = &eeprom_;
    bridge_.onReset = [this] { Reset(); };
    bridge_.localInterrupt = [this] { return fpga_.IsConfigured() && InterruptStatus() != 0; };
    bridge_.onDma1Data = std::bind_front(&VideoBridgeBoard::TakeCommandWords, this);

    registers_.SetGate([this] { return fpga_.IsConfigured(); });
    registers_.Add(kConfigurationPort).Ungated().OnWrite([this](uint32_t byte) { fpga_.Feed(byte); });
    registers_.Add(kSignature).ResetValue(0x55AA0001).ReadOnly();
    registers_.Add(kCodeData).OnWrite([this](uint32_t word) { codes_.Feed(word); });
    registers_.Add(kCodeStatus).OnRead([this] { return Faults().stuckReadyBit ? 0 : 1; });
    for (const uint32_t offset : {kEngineControl, kIdleChainControl, kDescriptorBase, kDecoderControl})
        registers_.Add(offset);

    AddInterrupts();
    AddMemoryWriter(function_.AddBar(kRangeBytes));
    AddLocalBuses();
    AddLanes();
    AddGrabberRegisters();
}

bool VideoBridgeBoard::IsTalvo() const
{
    return deviceId_ == Wire::kTalvo || deviceId_ == Wire::kTalvoPlusPcie;
}

void VideoBridgeBoard::Reset()
{
    for (auto& [number, grabber] : grabbers_) {
        grabber.Stop();
        grabber.Disarm();
    }
    fpga_.Reset();
    registers_.Reset();
    memory_.Clear();
    codes_.Reset();
    enabledWhenReady_ = 0;
}

// ---- Interrupts and lines ----

void VideoBridgeBoard::AddInterrupts()
{
    registers_.Add(kInterruptEnable);
    registers_.Add(kInterruptStatus).OnRead([this] { return InterruptStatus(); });
    for (const auto& [offset, statusBit] : kPendingRegisters)
        registers_.Add(offset).WriteOneToClear();
    registers_.Add(kErrorsPending).WriteOneToClear();
    registers_.Add(kIoLinesPending).WriteOneToClear();
    registers_.Add(kIoLinesEnabled);
    registers_.Add(kIoLineStates).OnRead([this] {
        uint32_t states = 0;
        for (uint32_t line = 0; line < std::size(kLineHighBits); ++line)
            states |= LineBit(line, inputLevels_ >> line & 1);
        return states;
    });
}

uint32_t VideoBridgeBoard::InterruptStatus()
{
    uint32_t ready = registers_[kWriterStatus] & kWriterReady ? kWriterInterrupt : 0;
    for (const uint32_t bus : {0, 1})
        ready |= registers_[kLocalBusStatus] & kLocalBusReady[bus] ? kLocalBusInterrupt[bus] : 0;

    uint32_t status = Faults().stuckReadyBit ? 0 : ready & enabledWhenReady_;
    for (const auto& [offset, statusBit] : kPendingRegisters)
        status |= registers_[offset] != 0 ? statusBit : 0;
    return status | (registers_[kIoLinesPending] & registers_[kIoLinesEnabled] ? kIoLineInterrupt : 0);
}

void VideoBridgeBoard::SetInputLine(uint32_t line, bool high)
{
    if ((inputLevels_ >> line & 1) == high)
        return;
    inputLevels_ ^= 1u << line;
    registers_[kIoLinesPending] |= LineBit(line, high);
}

void VideoBridgeBoard::DamageFrame(uint32_t input)
{
    registers_[kErrorsPending] |= 1u << input;
}

void VideoBridgeBoard::PulseStopLine(uint32_t line)
{
    registers_[kStopLinesPending] |= 1u << line;
}

void VideoBridgeBoard::ViolateTrigger(uint32_t grabber)
{
    registers_[kViolationsPending] |= 1u << grabber;
}

// ---- The writer of on-board memory ----

void VideoBridgeBoard::AddMemoryWriter(RegisterFile& data)
{
    registers_.Add(kWriterControl).OnWrite([this](uint32_t pair) {
        ApplyPair(enabledWhenReady_, kWriterInterrupt, pair);
    });
    registers_.Add(kWriterStatus).ResetValue(kWriterReady).WriteOneToClear();
    registers_.Add(kWriterAddress);
    registers_.Add(kWriterLength).OnWrite([this](uint32_t) { writtenBytes_ = 0; });

    data.SetGate([this] { return fpga_.IsConfigured(); });
    data.Add(0).OnWrite([this](uint32_t word) {
        if (registers_[kWriterStatus] & kWriterReady) {
            Fail("%s: data for on-board memory outside a block", Name().c_str());
            return;
        }
        memory_.WriteWord(registers_[kWriterAddress] + writtenBytes_, word);
        writtenBytes_ += sizeof word;
        if (writtenBytes_ >= registers_[kWriterLength])
            registers_[kWriterStatus] |= kWriterReady;
    });
}

// ---- The local buses ----

void VideoBridgeBoard::AddLocalBuses()
{
    registers_.Add(kPeripheralControl)
        .OnRead([this] { return buses_.psoc.ReadPinRegister(); })
        .OnWrite([this](uint32_t value) { WritePeripheralControl(value); });
    registers_.Add(kLocalBusStatus).ResetValue(kLocalBusReady[0] | kLocalBusReady[1]).WriteOneToClear();
    for (const uint32_t bus : {0, 1}) {
        registers_.Add(kLocalBusData[bus]).OnWrite([this, bus](uint32_t word) {
            if (const std::optional<uint32_t> answer = buses_.Transact(bus, word)) {
                registers_[kLocalBusData[bus]] = *answer;
                registers_[kLocalBusStatus] |= kLocalBusReady[bus];
            }
        });
    }
}

void VideoBridgeBoard::WritePeripheralControl(uint32_t value)
{
    for (const uint32_t bus : {0, 1})
        ApplyPair(enabledWhenReady_, kLocalBusInterrupt[bus], value / kLocalBusReady[bus]);
    buses_.psoc.WritePinRegister(value);
    // Starting the PSoC also frees its bus of a word that was never answered.
    if (value & kPsocRunning)
        registers_[kLocalBusStatus] |= kLocalBusReady[1];
}

// ---- The encoder lanes ----

void VideoBridgeBoard::AddLanes()
{
    for (uint32_t lane = 0; lane < Wire::kLaneCount; ++lane) {
        const uint32_t base = lane * kLaneStride;
        lanes_.emplace_back(lane);
        registers_.Add(base + kLaneStatus).OnRead([this, lane] {
            return lanes_[lane].isBusy || Faults().stuckReadyBit ? kLaneBusy : 0;
        });
        registers_.Add(base + kLaneData);
        registers_.Add(base + kLaneAddress).OnWrite([this, lane, base](uint32_t address) {
            if (address & kLaneWrite)
                lanes_[lane].Registers()[address & ~kLaneWrite] = registers_[base + kLaneData];
        });
    }
}

void VideoBridgeBoard::TakeCommandWords(uint32_t localAddress, std::span<const uint8_t> data)
{
    const uint32_t lane = (localAddress - kLaneCommandPort) / kLaneStride;
    if (!IsTalvo() || lane >= lanes_.size() || localAddress != kLaneCommandPort + lane * kLaneStride) {
        Fail("%s has no encoder port at 0x%X", Name().c_str(), localAddress);
        return;
    }
    for (size_t offset = 0; offset + sizeof(uint32_t) <= data.size(); offset += sizeof(uint32_t))
        lanes_[lane].TakeCommandWord(data[offset] | data[offset + 1] << 8);
}

// ---- The grabbers ----

void VideoBridgeBoard::AddGrabber(uint32_t grabber)
{
    const bool isBridge = Wire::IsBridgeGrabber(grabber);
    EncoderLane* lane = isBridge ? &lanes_[Wire::LaneOfGrabber(grabber)] : nullptr;
    registers_.Add(kFirstDescriptor + 16 * grabber);
    grabbers_.try_emplace(
        grabber, *this,
        Grabber::Hooks{
            .period = [this, grabber] { return codes_.Unit(grabber).Period(); },
            .hasSignal = [this, lane] { return !Faults().noVideo && (!lane || lane->IsStreaming()); },
            .deliver = std::bind_front(&VideoBridgeBoard::Deliver, this, grabber),
            .onStopped = [lane] { return lane ? lane->Halt() : void(); }});
}

void VideoBridgeBoard::AddGrabberRegisters()
{
    for (uint32_t grabber = 0; grabber < kUnitCount; ++grabber) {
        if (grabber < Wire::kImageGrabberCount || Wire::IsBridgeGrabber(grabber))
            AddGrabber(grabber);
    }
    const auto control = [this](Grabber& grabber, uint32_t number, uint32_t code) {
        if (code == kCodeRun)
            grabber.Arm(registers_[kDescriptorBase] + registers_[kFirstDescriptor + 16 * number]);
        else
            grabber.Disarm();
    };
    const auto command = [this](Grabber& grabber, uint32_t number, uint32_t code) {
        startCounts_[number] += code == kCodeRun;
        return code == kCodeRun ? grabber.Start() : grabber.Stop();
    };
    for (uint32_t bank = 0; bank < std::size(kGrabberControl); ++bank) {
        registers_.Add(kGrabberControl[bank]).OnWrite([=, this](uint32_t codes) {
            ForEachCode(bank, codes, control);
        });
        registers_.Add(kGrabberCommand[bank]).OnWrite([=, this](uint32_t codes) {
            ForEachCode(bank, codes, command);
        });
    }
    registers_.Add(kImageGrabbersStopped).OnRead([this] { return StoppedBits(false); });
    registers_.Add(kBridgeGrabbersStopped).OnRead([this] { return StoppedBits(true); });
}

void VideoBridgeBoard::ForEachCode(uint32_t bank, uint32_t codes,
                                   const std::function<void(Grabber&, uint32_t, uint32_t)>& action)
{
    for (auto& [number, grabber] : grabbers_) {
        const uint32_t place =
            Wire::IsBridgeGrabber(number) ? Wire::LaneOfGrabber(number) : number % kInputCount;
        const uint32_t code = number / kInputCount == bank ? codes >> 2 * place & 3 : 0;
        if (code == (kCodeRun | kCodeStop))
            Fail("%s: grabber %u is told to run and to stop", Name().c_str(), number);
        else if (code != 0)
            action(grabber, number, code);
    }
}

uint32_t VideoBridgeBoard::StoppedBits(bool bridgeGrabbers) const
{
    uint32_t bits = 0;
    for (const auto& [number, grabber] : grabbers_) {
        if (grabber.IsStopped() && Wire::IsBridgeGrabber(number) == bridgeGrabbers)
            bits |= 1u << (bridgeGrabbers ? Wire::LaneOfGrabber(number) : number);
    }
    return bits;
}

std::function<bool()> VideoBridgeBoard::Deliver(uint32_t grabber, uint32_t frame, uint32_t firstDescriptor)
{
    constexpr uint32_t kPalWidth = 768;
    constexpr uint32_t kPalHeight = 576;

    if (!bridge_.IsDmaRunning(0) || registers_[kEngineControl] != kEngineOn) {
        Fail("%s: grabber %u has a frame, but the descriptor engine is off", Name().c_str(), grabber);
        return [] { return false; };
    }
    if (Wire::IsBridgeGrabber(grabber)) {
        return [this, grabber, firstDescriptor] {
            engine_.DeliverStream(firstDescriptor, lanes_[Wire::LaneOfGrabber(grabber)]);
            registers_[kBlocksEnded] |= 1u << Wire::LaneOfGrabber(grabber);
            return false;
        };
    }
    const UnitSettings& unit = codes_.Unit(grabber);
    const uint32_t input = Wire::InputOfGrabber(grabber);
    // The frame passes the decoder's controls as they stand when it reaches the host.
    DescriptorEngine::Step step =
        engine_.DeliverPicture(firstDescriptor,
                               {ConnectorOfInput(input), frame, unit.width != 0 ? unit.width : kPalWidth,
                                unit.height != 0 ? unit.height : kPalHeight},
                               buses_.Adjustment(input));
    return [this, grabber, step = std::move(step)] {
        if (step())
            return true;
        registers_[kFramesEnded] |= 1u << grabber;
        return false;
    };
}

} // namespace Sim::VideoBridge
