#include "sim/boards/v3/V3Board.h"

#include "protocol/BitField.h"
#include "protocol/V3Requests.h"

#include <algorithm>
#include <cstring>

namespace Sim::V3 {
namespace {

namespace Wire = Protocol::V3;
using Protocol::Opcode;

constexpr uint32_t kRegisterBytes = 0x80000;
constexpr uint32_t kFifoBytes = 0x40000;

constexpr uint32_t kBoardControl = 0x00000;
constexpr uint32_t kTransferControl = 0x02000;
constexpr uint32_t kInterruptStatus = 0x03000;
constexpr uint32_t kDescriptorPointer = 0x04000;
constexpr uint32_t kDescriptorBase = 0x07000;
constexpr uint32_t kCodeStatus = 0x08000;
constexpr uint32_t kL2fControl = 0x09000;
constexpr uint32_t kL2fReady = 0x09800;
constexpr uint32_t kL2fTarget = 0x0A000;
constexpr uint32_t kL2fLength = 0x0B000;
constexpr uint32_t kAcquisitionEnable = 0x11000;
constexpr uint32_t kFpgaPort = 0x14000;
constexpr uint32_t kCommandControl = 0x15000;
constexpr uint32_t kCommandStatus = 0x15800;
constexpr uint32_t kCommandData = 0x16000;
constexpr uint32_t kLocalBusTest = 0x17000;
constexpr uint32_t kLocalBusReset[] = {0x19000, 0x1A000};
constexpr uint32_t kChannelEvents = 0x1C000;
constexpr uint32_t kChannelArm = 0x1E000;
constexpr uint32_t kCodeData[] = {0x20000, 0x60000};
// A second bitstream in on-board memory, for the part of the design that the FPGA loads from there. The
// start register takes its length; the done register then shows whether it was sound.
constexpr uint32_t kMbcStart = 0x1B000;
constexpr uint32_t kMbcDone = 0x1B800;
constexpr uint32_t kMbcAddress = 0x800000;

constexpr uint32_t kCommandRequest = 0x100;
constexpr uint32_t kCommandAcknowledge = 0x200;
constexpr uint32_t kCommandEvent = 0x100;
constexpr uint32_t kEngineRunning = 0x400000;
// The two bits of each channel in its engine's transfer control: 1 runs its transfer, 2 stops it.
constexpr Protocol::BitField kTransferBits[] = {{8, 2},  {18, 2}, {8, 2},  {18, 2}, {4, 2}, {14, 2}, {2, 2},
                                                {12, 2}, {24, 2}, {20, 2}, {10, 2}, {0, 2}, {0, 2}};
constexpr uint32_t kTransferRun = 1;
constexpr uint32_t kTransferStop = 2;
constexpr uint32_t kStatusRecordFrame = 0;

// A lookup-table bank: 1024 entries of two bytes, each with its ten bits at the top.
constexpr uint32_t kLutEntries = 1024;
constexpr uint32_t kLutEntryShift = 6;
constexpr uint16_t kLutEntryBits = 0xFFC0;

constexpr uint32_t kNoStoreFlag = 0x04000000;
constexpr uint32_t kLengthMask = 0xFFFFFF;
constexpr uint32_t kReadPsocVersion = 0xC1020000;

constexpr uint32_t kL2fInterrupt = 1u << 19;
constexpr uint32_t kCommandInterrupt = 1u << 21;
constexpr uint32_t kSerialInterrupt[] = {1u << 12, 1u << 13};

// Events of a channel, as its register shows them.
constexpr uint32_t kSequenceEnd = 0x1;
constexpr uint32_t kEndOfFrame = 0x2;
constexpr uint32_t kFrameStart = 0x4;
constexpr uint32_t kSequenceStart = 0x8;
constexpr uint32_t kAcquisitionStart = 0x20;
constexpr uint32_t kNotice = 0x40;
constexpr uint32_t kSkipMark = 0x100;
constexpr uint32_t kLastFrame = 0x8000;

constexpr CslUart::Offsets kUartOffsets[] = {
    {0x0D000, 0x0E800, 0x0E000, 0x0D800},
    {0x0F000, 0x10800, 0x10000, 0x0F800},
    {0x4D000, 0x4E800, 0x4E000, 0x4D800},
    {0x4F000, 0x50800, 0x50000, 0x4F800},
};

/// The serial number opens the identity window.
std::vector<uint8_t> EepromContents(const Wire::BoardRecord& record, uint32_t serialNumber)
{
    constexpr size_t kBytes = 512;
    std::vector<uint8_t> bytes(kBytes, 0);
    std::memcpy(&bytes.at(record.nvOffset), &serialNumber, sizeof serialNumber);
    return bytes;
}

/// Whether the table takes the format's samples by their top ten bits, rather than by the byte each is.
bool HasTwoByteSamples(SampleFormat format)
{
    return format.pixels == PixelFormat::Y16 || format.pixels == PixelFormat::PlanarRgb16;
}

/// Passes the picture's samples in `bytes` through a table of `LutOf`.
void ApplyLut(std::span<const uint16_t> lut, SampleFormat format, std::span<uint8_t> bytes)
{
    if (!HasTwoByteSamples(format)) {
        std::ranges::transform(bytes, bytes.begin(),
                               [lut](uint8_t byte) { return static_cast<uint8_t>(lut[byte]); });
        return;
    }
    // The result keeps the camera's depth: the bits below it stay zero.
    const auto depthMask = static_cast<uint16_t>(0xFFFF << (16 - format.depthBits));
    for (size_t offset = 0; offset + 2 <= bytes.size(); offset += 2) {
        uint16_t sample = 0;
        std::memcpy(&sample, &bytes[offset], sizeof sample);
        sample = lut[sample >> kLutEntryShift] & depthMask;
        std::memcpy(&bytes[offset], &sample, sizeof sample);
    }
}

/// A board with a second device id shows that one.
uint16_t DeviceIdOf(const Wire::BoardRecord& record)
{
    return record.secondDeviceId != 0 ? record.secondDeviceId : record.deviceId;
}

} // namespace

V3Board::V3Board(const BoardSlot& slot, const Wire::BoardRecord& record)
    : Board(slot),
      record_(record),
      function_(AddFunction({Wire::kVendorId, DeviceIdOf(record), Wire::kVendorId, record.subsystemId, 1})),
      bridge_(*this, function_),
      registers_(function_.AddBar(kRegisterBytes)),
      fpga_(*this, record.title),
      eeprom_(*this, EepromContents(record, slot.serialNumber)),
      codes_(slot.name, 4, [this](Opcode action, uint32_t unit, uint32_t) { OnAction(action, unit); })
{
    bridge_.eeprom = &eeprom_;
    bridge_.onReset = [this] { Reset(); };
    bridge_.userInput = [this] { return fpga_.IsConfigured(); };
    bridge_.fpgaSteersDma1 = true;
    bridge_.localInterrupt = [this] {
        for (uint32_t engine = 0; engine < EngineCount(); ++engine) {
            if (InterruptStatus(engine) != 0)
                return true;
        }
        return false;
    };

    RegisterFile& fifo = function_.AddBar(kFifoBytes);
    registers_.SetGate([this] { return fpga_.IsConfigured(); });
    fifo.SetGate([this] { return fpga_.IsConfigured(); });
    registers_.Add(kFpgaPort).Ungated().OnWrite([this](uint32_t byte) { fpga_.Feed(byte); });
    for (uint32_t engine = 0; engine < EngineCount(); ++engine)
        AddEngine(engine, fifo);
    AddCommandPort();
    registers_.Add(kMbcDone).ReadOnly();
    registers_.Add(kMbcStart).OnWrite([this](uint32_t lengthBytes) {
        std::vector<uint8_t> bitstream(std::min<uint32_t>(lengthBytes, 0x1000000));
        memory_[0].Read(kMbcAddress, bitstream);
        const std::string design = std::string(record_.title) + "Mbc";
        registers_[kMbcDone] = CheckBitstream(bitstream, design) ? 1 : 0;
    });
    for (uint32_t channel = 0; channel < 2 * EngineCount(); ++channel)
        AddChannel(channel);
    if (record.hasSerialPorts) {
        for (const CslUart::Offsets& offsets : kUartOffsets)
            uarts_.push_back(std::make_unique<CslUart>(*this, registers_, offsets));
    }
}

void V3Board::Reset()
{
    for (Channel& channel : channels_) {
        if (channel.tick)
            channel.tick->Stop();
        if (channel.end)
            channel.end->Stop();
        channel.sequenceActive = channel.inFrame = channel.enabled = false;
    }
    fpga_.Reset();
    registers_.Reset();
    for (LocalMemory& memory : memory_)
        memory.Clear();
    writtenBanks_.clear();
    codes_.Reset();
    writers_ = {};
    for (auto& engineBlocks : blocks)
        engineBlocks.clear();
    for (auto& uart : uarts_)
        uart->Reset();
}

void V3Board::AddEngine(uint32_t engine, RegisterFile& fifo)
{
    registers_.Add(Reg(kBoardControl, engine));
    registers_.Add(Reg(kTransferControl, engine)).ReadOnly().OnWrite([this, engine](uint32_t value) {
        WriteTransferControl(engine, value);
    });
    registers_.Add(Reg(kInterruptStatus, engine)).OnRead([this, engine] { return InterruptStatus(engine); });
    registers_.Add(Reg(kDescriptorBase, engine));
    registers_.Add(Reg(kCodeStatus, engine)).OnRead([this] { return Faults().stuckReadyBit ? 0u : 1u; });
    registers_.Add(kCodeData[engine]).OnWrite([this](uint32_t word) { codes_.Feed(word); });
    registers_.Add(Reg(kLocalBusTest, engine));
    for (const uint32_t offset : kLocalBusReset)
        registers_.Add(Reg(offset, engine));

    Writer& writer = writers_[engine];
    registers_.Add(Reg(kL2fControl, engine))
        .OnWrite([&writer](uint32_t value) { writer.armed = value == 1; })
        .OnRead([&writer] {
            if (writer.phase != Writer::Phase::Receiving) {
                writer.phase = Writer::Phase::Receiving;
                writer.received = 0;
            }
            return 0u;
        });
    registers_.Add(Reg(kL2fReady, engine)).OnRead([this, &writer] {
        return !Faults().stuckReadyBit && writer.phase != Writer::Phase::Receiving ? 1u : 0u;
    });
    registers_.Add(Reg(kL2fTarget, engine));
    registers_.Add(Reg(kL2fLength, engine));
    fifo.Add(engine * 0x20000).OnWrite([this, engine](uint32_t word) { TakeFifoWord(engine, word); });
}

void V3Board::TakeFifoWord(uint32_t engine, uint32_t word)
{
    Writer& writer = writers_[engine];
    const uint32_t target = registers_[Reg(kL2fTarget, engine)];
    const uint32_t length = registers_[Reg(kL2fLength, engine)];
    if (writer.phase != Writer::Phase::Receiving || writer.received + 4 > length) {
        Fail("%s: a word for on-board memory outside a block", Name().c_str());
        return;
    }
    const uint32_t address = target + writer.received;
    memory_[engine].WriteWord(address, word);
    const uint32_t lutBase = record_.lutMemoryBase;
    if (address >= lutBase && address < lutBase + 256 * 4096)
        writtenBanks_.insert((address - lutBase) / 4096);
    writer.received += 4;
    if (writer.received + 4 > length) {
        blocks[engine].emplace_back(target, length);
        writer.phase = Writer::Phase::Stored;
    }
}

void V3Board::AddCommandPort()
{
    // The register also carries the PSoC's programming wires.
    registers_.Add(kCommandControl)
        .OnRead([this] { return psoc_.ReadPinRegister(); })
        .OnWrite([this](uint32_t value) {
            psoc_.WritePinRegister(value);
            if (value & kCommandRequest) {
                commandInterruptEnabled_ = true;
                if (!(registers_[kCommandStatus] & kCommandEvent))
                    registers_[kCommandStatus] = kCommandEvent;
            }
            if (value & kCommandAcknowledge)
                commandInterruptEnabled_ = false;
        });
    registers_.Add(kCommandStatus).WriteOneToClear();
    // A word arrives, and the board answers it at once: the PSoC's version, or bits 8 to 23 of the word.
    registers_.Add(kCommandData).OnWrite([this](uint32_t word) {
        registers_[kCommandData] = word == kReadPsocVersion ? psoc_.Version() : word >> 8 & 0xFFFF;
        registers_[kCommandStatus] = kCommandEvent;
    });
}

uint32_t V3Board::InterruptStatus(uint32_t engine)
{
    const Writer& writer = writers_[engine];
    uint32_t status = 0;
    if (writer.armed && !Faults().stuckReadyBit && writer.phase != Writer::Phase::Receiving)
        status |= kL2fInterrupt;
    for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t channel = engine * 2 + side;
        if (channel < 2 * EngineCount() && (registers_[ChannelReg(kChannelEvents, channel)] & 0xFF) != 0)
            status |= side == 0 ? 0x1 : 0x100;
        if (engine * 2 + side < uarts_.size() && uarts_[engine * 2 + side]->IsInterrupting())
            status |= kSerialInterrupt[side];
    }
    if (engine == 0 && commandInterruptEnabled_ && registers_[kCommandStatus] & kCommandEvent &&
        !Faults().stuckReadyBit)
        status |= kCommandInterrupt;
    return status;
}

// ---- Channels ----

void V3Board::AddChannel(uint32_t number)
{
    Channel& channel = channels_[number];
    channel.number = number;
    channel.tick = std::make_unique<BoardTimer>(*this, [this, &channel] { Tick(channel); });
    channel.end = std::make_unique<BoardTimer>(*this, [this, &channel] { EndFrame(channel); });
    registers_.Add(ChannelReg(kDescriptorPointer, number));
    registers_.Add(ChannelReg(kChannelArm, number));
    // The low byte is acknowledged by writing it back; the marks above it go with the end of a frame.
    registers_.Add(ChannelReg(kChannelEvents, number)).ReadOnly().OnWrite([this, number](uint32_t value) {
        uint32_t& events = registers_[ChannelReg(kChannelEvents, number)];
        const bool frameAcknowledged = value & kEndOfFrame;
        events &= ~(value & 0xFF);
        if (frameAcknowledged)
            events &= 0xFF;
    });
    if (number % 2 == 0) {
        registers_.Add(Reg(kAcquisitionEnable, number / 2)).OnWrite([this, number](uint32_t value) {
            for (uint32_t side = 0; side < 2; ++side) {
                const uint32_t code = value >> (16 * side) & 3;
                Channel& target = channels_[number + side];
                if (code == 1 && !target.enabled) {
                    target.enabled = true;
                    const Duration period = codes_.Unit(target.number).Period();
                    target.tick->StartPeriodic(period, period);
                } else if (code == 2) {
                    target.enabled = false;
                    target.tick->Stop();
                }
            }
        });
    }
}

void V3Board::OnAction(Opcode action, uint32_t unit)
{
    if (unit >= 2 * EngineCount()) {
        Fail("%s has no channel %u", Name().c_str(), unit);
        return;
    }
    Channel& channel = channels_[unit];
    switch (action) {
    case Opcode::Go:
        channel.sequenceActive = true;
        channel.firstFrame = true;
        channel.lastRequested = false;
        channel.framesLeft = codes_.Unit(unit).count;
        break;
    case Opcode::Trigger: channel.triggered = true; break;
    case Opcode::Break:
        if (channel.inFrame)
            channel.lastRequested = true;
        else if (channel.sequenceActive)
            EndSequence(channel);
        break;
    case Opcode::Abort:
        if (channel.inFrame)
            DropFrame(channel);
        if (channel.sequenceActive)
            EndSequence(channel);
        break;
    default: break;
    }
}

bool V3Board::IsRunning(uint32_t channel)
{
    return (kTransferBits[channel].Extract(registers_[Reg(kTransferControl, channel / 2)]) & kTransferRun) !=
           0;
}

void V3Board::Tick(Channel& channel)
{
    const UnitSettings& unit = codes_.Unit(channel.number);
    if (!channel.enabled || !channel.sequenceActive || channel.inFrame || !IsRunning(channel.number) ||
        (unit.triggerMode != 0 && !channel.triggered))
        return;
    channel.triggered = false;
    uint32_t& events = registers_[ChannelReg(kChannelEvents, channel.number)];
    events |= (channel.firstFrame ? kSequenceStart : 0) | kAcquisitionStart;
    channel.firstFrame = false;
    if (Faults().noVideo)
        return;
    events |= kNotice | kFrameStart;
    channel.inFrame = true;
    channel.end->Start(unit.Period() * 9 / 10);
}

void V3Board::EndFrame(Channel& channel)
{
    channel.inFrame = false;
    Deliver(channel);
    const bool skipped = skipMarkedFrames[channel.number].contains(channel.frame);
    ++channel.frame;
    ++channel.delivered;
    const bool last =
        channel.lastRequested || (channel.framesLeft != Protocol::kEndlessCount && --channel.framesLeft == 0);
    uint32_t& events = registers_[ChannelReg(kChannelEvents, channel.number)];
    events |= kEndOfFrame | (last ? kLastFrame : 0) | (skipped ? kSkipMark : 0);
    if (last)
        EndSequence(channel);
    const uint32_t engine = channel.number / 2;
    registers_[Reg(kTransferControl, engine)] &= ~kTransferBits[channel.number].Mask();
    bridge_.RaiseDmaInterrupt(engine);
}

void V3Board::DropFrame(Channel& channel)
{
    channel.end->Stop();
    channel.inFrame = false;
}

void V3Board::EndSequence(Channel& channel)
{
    channel.sequenceActive = false;
    registers_[ChannelReg(kChannelEvents, channel.number)] |= kSequenceEnd;
}

void V3Board::WriteTransferControl(uint32_t engine, uint32_t value)
{
    constexpr uint32_t kStopAll = 0x22AAAAA;
    uint32_t& control = registers_[Reg(kTransferControl, engine)];
    if (value == kStopAll) {
        control = 0;
        for (uint32_t side = 0; side < 2; ++side)
            DropFrame(channels_[engine * 2 + side]);
        return;
    }
    // A channel whose two bits are 0 stays as it is. A stop drops the frame in progress.
    for (uint32_t channel = 0; channel < std::size(kTransferBits); ++channel) {
        const Protocol::BitField bits = kTransferBits[channel];
        const uint32_t code = bits.Extract(value);
        if (code == kTransferRun) {
            control |= bits(kTransferRun);
        } else if (code == kTransferStop) {
            control &= ~bits.Mask();
            const uint32_t number = engine * 2 + channel;
            if (channel < 2 && number < 2 * EngineCount())
                DropFrame(channels_[number]);
        }
    }
    control |= value & kEngineRunning;
}

// ---- Pixels ----

std::optional<std::vector<uint16_t>> V3Board::LutOf(uint32_t engine, const UnitSettings& unit,
                                                    SampleFormat format) const
{
    if (record_.lutBankCount == 0 || !writtenBanks_.contains(unit.lutBank))
        return std::nullopt;
    const bool isDeep = HasTwoByteSamples(format);
    std::vector<uint16_t> lut(isDeep ? kLutEntries : 256);
    bool isIdentity = true;
    for (uint32_t value = 0; value < lut.size(); ++value) {
        uint8_t entry[2];
        memory_[engine].Read(record_.lutMemoryBase + unit.lutBank * 4096 + 2 * value, entry);
        const uint16_t word =
            record_.isLutByteSwapped ? (entry[0] << 8 | entry[1]) : (entry[1] << 8 | entry[0]);
        // An entry holds ten bits at its top; an 8-bit sample takes the lower eight of them.
        lut[value] = isDeep ? word & kLutEntryBits : static_cast<uint8_t>(word >> kLutEntryShift);
        isIdentity = isIdentity && lut[value] == (isDeep ? value << kLutEntryShift : value);
    }
    return isIdentity ? std::nullopt : std::optional(lut);
}

void V3Board::Deliver(Channel& channel)
{
    const uint32_t engine = channel.number / 2;
    if (!bridge_.IsDmaRunning(engine) || !(registers_[Reg(kTransferControl, engine)] & kEngineRunning)) {
        Fail("%s: channel %u has a frame, but its engine is off (bridge %d, control 0x%X)", Name().c_str(),
             channel.number, bridge_.IsDmaRunning(engine), registers_[Reg(kTransferControl, engine)]);
        return;
    }
    const UnitSettings& unit = codes_.Unit(channel.number);
    const uint32_t base = registers_[Reg(kDescriptorBase, engine)];
    const uint32_t first = base + registers_[ChannelReg(kDescriptorPointer, channel.number)];
    const uint32_t firstSlot = (first - base) / 16;
    const uint32_t planes = unit.planes;
    const uint32_t lines = unit.height;
    const TestCard card{channel.number, channel.frame, unit.width, unit.height};
    const SampleFormat format = unit.Format();
    const LocalMemory& memory = memory_[engine];

    // Lines are moved in units of eight bytes; what lies beyond the picture is zero.
    std::vector<uint8_t> row((RowBytes(format.pixels, unit.width) + 15) / 8 * 8);
    const std::optional<std::vector<uint16_t>> lut = LutOf(engine, unit, format);
    const uint32_t pictureBytes = RowBytes(format.pixels, unit.width);
    for (uint32_t line = 0; line < lines; ++line) {
        for (uint32_t plane = 0; plane < planes; ++plane) {
            uint32_t address = base + 16 * (firstSlot + line * planes + plane);
            uint32_t offset = 0;
            bool encoded = false;
            for (uint32_t steps = 0;; ++steps) {
                uint32_t words[4];
                memory.Read(address, {reinterpret_cast<uint8_t*>(words), sizeof words});
                const uint32_t length = words[2] & kLengthMask;
                if (!(words[2] & kNoStoreFlag) && length > 0) {
                    if (!encoded) {
                        card.EncodeRow(format, plane, line, row);
                        if (lut)
                            ApplyLut(*lut, format, std::span(row).first(pictureBytes));
                        encoded = true;
                    }
                    if (offset + length > row.size()) {
                        Fail("%s: the chain of line %u reaches past the line", Name().c_str(), line);
                        return;
                    }
                    if (!DmaWrite(words[0], {row.data() + offset, length}))
                        return;
                    offset += length;
                }
                const uint32_t next = words[3];
                if (next == (base | 8))
                    break;
                if (steps > row.size()) {
                    Fail("%s: the chain of line %u has no end", Name().c_str(), line);
                    return;
                }
                address = next & ~0xFu;
            }
        }
    }
    // The status record at the end of the chain.
    uint32_t status[4];
    memory.Read(base + 16 * (firstSlot + lines * planes),
                {reinterpret_cast<uint8_t*>(status), sizeof status});
    std::vector<uint8_t> record(status[2] & kLengthMask, 0);
    if (record.size() >= 4)
        std::memcpy(&record[kStatusRecordFrame], &channel.frame, sizeof channel.frame);
    if (!record.empty())
        DmaWrite(status[0], record);
}

} // namespace Sim::V3
