#include "sim/boards/corvex/FirstCorvexBoard.h"

#include "protocol/FirstCorvexRequests.h"
#include "sim/boards/corvex/CorvexBoard.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Sim::Corvex {
namespace {

namespace Wire = Protocol::FirstCorvex;

constexpr uint32_t kRangeBytes = 0x40000;

constexpr uint32_t kBoardCommand = 0x0000;
constexpr uint32_t kSerialInterruptControl = 0x1000;
constexpr uint32_t kInterruptStatus = 0x3000;
constexpr uint32_t kLineTail = 0x4400;
constexpr uint32_t kDescriptorBase = 0x7000;
constexpr uint32_t kWriteInterrupt = 0x9000;
constexpr uint32_t kWriteStatus = 0x9800;
constexpr uint32_t kWriteAddress = 0xA000;
constexpr uint32_t kWriteCount = 0xB000;
constexpr uint32_t kLineControl = 0x11000;
constexpr uint32_t kBitstreamPort = 0x1B000;
constexpr uint32_t kRegisterList = 0x20000;

constexpr uint32_t kWriteEngineInterrupt = 1 << 19;
constexpr uint32_t kUartInterrupt[] = {1 << 20, 1 << 21};
constexpr uint32_t kEngineInterrupt[] = {1 << 22, 1 << 23};
// What the interrupt routine and the service routine write to the serial interrupt control.
constexpr uint32_t kUartMask[] = {0x80000000, 0x20000000};
constexpr uint32_t kUartUnmask[] = {0x40000000, 0x10000000};

constexpr uint32_t kCountMask = 0xFFFFFF;
constexpr uint32_t kLastDescriptor = 1 << 24;
constexpr uint32_t kStreamDiscard = 1 << 26;
constexpr uint32_t kStreamLineEnd = 1 << 27;
constexpr uint32_t kLocalToBus = 8;
constexpr uint32_t kChainEnd = 0x4000000C;
constexpr uint32_t kMaxChainLength = 1 << 22;

constexpr auto kWriteDelay = std::chrono::microseconds(20);

const Max3100::Offsets kUartOffsets[] = {{0x16800, 0x17000, 0x16000}, {0x14800, 0x15000, 0x14000}};

const FirstModel kModels[] = {
    {"tarn", Wire::kTarn, 1, false, true, true},
    {"tarn-cp", Wire::kTarnCpci, 1, false, false, false},
    {"dravo", Wire::kDravo2, 2, false, false, false},
    {"dravo-1", Wire::kDravo, 2, false, false, false},
    {"dravo-cp", Wire::kDravo2Cpci, 2, false, false, false},
    {"tintara", Wire::kTintara, 1, true, false, false},
};

/// The Tintara's FPGA sends a frame in groups of lines; within a group segment by segment, within a
/// segment line by line, and within a line plane by plane.
std::vector<uint8_t> StreamOf(const UnitSettings& settings, const std::vector<uint8_t>& frame)
{
    const uint32_t lineBytes = settings.width * settings.pixelBytes;
    const uint32_t segmentBytes =
        settings.segmentPixels != 0 ? settings.segmentPixels * settings.pixelBytes : lineBytes;
    const uint32_t group = std::max(settings.groupLines, 1u);
    if (segmentBytes == 0 || lineBytes % segmentBytes != 0 || settings.height % group != 0) {
        Fail("streamed frames of %u-byte lines take no %u-byte segments or groups of %u lines", lineBytes,
             segmentBytes, group);
        return frame;
    }
    std::vector<uint8_t> stream;
    stream.reserve(frame.size());
    for (uint32_t first = 0; first < settings.height; first += group) {
        for (uint32_t segment = 0; segment < lineBytes; segment += segmentBytes) {
            for (uint32_t line = first; line < first + group; ++line) {
                for (uint32_t plane = 0; plane < settings.planes; ++plane) {
                    const auto start =
                        frame.begin() + (size_t{line} * settings.planes + plane) * lineBytes + segment;
                    stream.insert(stream.end(), start, start + segmentBytes);
                }
            }
        }
    }
    return stream;
}

} // namespace

const FirstModel& FirstModelNamed(std::string_view design)
{
    for (const FirstModel& model : kModels) {
        if (model.design == design)
            return model;
    }
    throw std::invalid_argument("no first-generation Corvex board " + std::string(design));
}

std::vector<uint8_t> FirstCorvexBoard::CameraFrame(const UnitSettings& settings, uint32_t connector,
                                                   uint32_t frame)
{
    return CorvexBoard::CameraFrame(settings, connector, frame);
}

FirstCorvexBoard::FirstCorvexBoard(const BoardSlot& slot, const FirstModel& model)
    : Board(slot),
      model_(model),
      function_(
          AddFunction({Protocol::Corvex::kVendorId, model.deviceId, Protocol::Corvex::kVendorId, 1, 1})),
      fpga_(*this, model.design.substr(0, model.design.find('-'))),
      plx_(*this, function_, model.listensOnDataIn ? Plx9656::Model::Pci9054 : Plx9656::Model::Pci9656),
      registers_(function_.AddBar(kRangeBytes)),
      eeprom_(*this, IdentityContents(slot.serialNumber, Wire::kIdentityBytes)),
      codes_(slot.name, 2,
             [this](Protocol::Opcode action, uint32_t unit, uint32_t) { OnAction(action, unit); })
{
    plx_.eeprom = &eeprom_;
    plx_.localInterrupt = [this] { return fpga_.IsConfigured() && InterruptStatus() != 0; };
    plx_.userInput = [this] { return fpga_.IsConfigured() != model_.isDoneLow; };
    plx_.onReset = [this] { Reset(); };
    plx_.onDma1Data = [this](uint32_t, std::span<const uint8_t> data) {
        for (size_t offset = 0; offset + 4 <= data.size(); offset += 4) {
            uint32_t word;
            std::memcpy(&word, data.data() + offset, sizeof word);
            TakeWord(word);
        }
    };
    for (uint32_t grabber = 0; grabber < 2; ++grabber)
        frameTimers_.push_back(std::make_unique<BoardTimer>(*this, [this, grabber] { BeginFrame(grabber); }));

    registers_.SetGate([this] { return fpga_.IsConfigured(); });
    AddRegisters();
    AddWriteEngine(function_.AddBar(kRangeBytes));
    AddGrabberRegisters();
    for (uint32_t port = 0; port < model.serialPorts; ++port)
        uarts_.push_back(std::make_unique<Max3100>(*this, registers_, kUartOffsets[port]));
}

void FirstCorvexBoard::Reset()
{
    ++resetCount_;
    for (GrabberState& grabber : grabbers_)
        grabber = GrabberState{};
    for (auto& timer : frameTimers_)
        timer->Stop();
    for (auto& uart : uarts_)
        uart->Reset();
    fpga_.Reset();
    registers_.Reset();
    memory_.Clear();
    codes_.Reset();
    isWriteArmed_ = false;
    isWriteReady_ = true;
    writtenBytes_ = uartMask_ = lineEvents_ = auxiliaryEvents_ = 0;
}

void FirstCorvexBoard::Track(uint32_t offset)
{
    registers_.Add(offset).OnWrite(
        [this, offset](uint32_t value) { registerWrites_.emplace_back(offset, value); });
}

// ---- Registers ----

void FirstCorvexBoard::AddRegisters()
{
    registers_.Add(kBitstreamPort).Ungated().OnWrite([this](uint32_t byte) {
        fpga_.Feed(static_cast<uint8_t>(byte));
    });
    for (const uint32_t offset : {kBoardCommand, kDescriptorBase, kLineControl})
        Track(offset);
    registers_.Add(kInterruptStatus).ReadOnly().OnRead([this] { return InterruptStatus(); });
    registers_.Add(kSerialInterruptControl).OnWrite([this](uint32_t value) {
        registerWrites_.emplace_back(kSerialInterruptControl, value);
        for (uint32_t port = 0; port < 2; ++port) {
            if (value & kUartMask[port])
                uartMask_ |= 1u << port;
            if (value & kUartUnmask[port])
                uartMask_ &= ~(1u << port);
        }
    });
    registers_.Add(kRegisterList).OnWrite([this](uint32_t word) { codes_.Feed(word); });
    Grabbers<FirstCorvexBoard>::AddStatusRegisters(*this);
}

uint32_t FirstCorvexBoard::InterruptStatus()
{
    uint32_t status = 0;
    for (uint32_t g = 0; g < 2; ++g) {
        if (grabbers_[g].statusByte != 0)
            status |= 1u << g;
    }
    if (isWriteArmed_ && isWriteReady_ && !Faults().stuckReadyBit)
        status |= kWriteEngineInterrupt;
    for (uint32_t port = 0; port < uarts_.size(); ++port) {
        if (uarts_[port]->IsInterrupting() && !(uartMask_ & 1u << port))
            status |= kUartInterrupt[port];
        if (uarts_[port]->IsEngineInterrupting())
            status |= kEngineInterrupt[port];
    }
    return status | Grabbers<FirstCorvexBoard>::EventInterrupts(*this);
}

// ---- The write engine ----

void FirstCorvexBoard::AddWriteEngine(RegisterFile& window)
{
    registers_.Add(kWriteInterrupt).OnWrite([this](uint32_t value) { isWriteArmed_ = value & 1; });
    registers_.Add(kWriteStatus).ReadOnly().OnRead([this] {
        return isWriteReady_ && !Faults().stuckReadyBit ? 1u : 0u;
    });
    registers_.Add(kWriteAddress);
    registers_.Add(kWriteCount).OnWrite([this](uint32_t count) {
        if (!isWriteReady_)
            Fail("%s: a write-engine request while the engine is busy", Name().c_str());
        boardWrites_.emplace_back(registers_[kWriteAddress], count);
        isWriteReady_ = false;
        writtenBytes_ = 0;
        if (count == 0)
            After(kWriteDelay, [this] { isWriteReady_ = true; });
    });
    // The rest of the range shows board memory as it is.
    window.SetGate([this] { return fpga_.IsConfigured(); });
    window.Add(0).OnWrite([this](uint32_t word) { TakeWord(word); });
    window.AddWindow(
        4, kRangeBytes - 4,
        [this](uint32_t offset) { return memory_.ReadWord(Wire::kBoardMemoryBase + 4 + offset); },
        [this](uint32_t offset, uint32_t word) {
            memory_.WriteWord(Wire::kBoardMemoryBase + 4 + offset, word);
        });
}

void FirstCorvexBoard::TakeWord(uint32_t word)
{
    if (isWriteReady_ || writtenBytes_ >= registers_[kWriteCount]) {
        Fail("%s: a word for board memory outside a write-engine request", Name().c_str());
        return;
    }
    memory_.WriteWord(registers_[kWriteAddress] + writtenBytes_, word);
    writtenBytes_ += sizeof word;
    if (writtenBytes_ == registers_[kWriteCount])
        After(kWriteDelay, [this] { isWriteReady_ = true; });
}

// ---- The grabbers ----

void FirstCorvexBoard::AddGrabberRegisters()
{
    registers_.Add(kTransferControl).OnWrite([this](uint32_t value) {
        Grabbers<FirstCorvexBoard>::WriteTransferControl(*this, value);
    });
    for (uint32_t g = 0; g < 2; ++g) {
        const uint32_t base = g * kGrabberStride;
        for (const uint32_t offset : {kFirstDescriptor, kLineTail, kSecondStart, kFrameWord, kGrabberCounter})
            registers_.Add(offset + base);
    }
}

void FirstCorvexBoard::RaiseStatus(uint32_t grabber, uint32_t bits, uint32_t frameWord)
{
    Grabbers<FirstCorvexBoard>::RaiseStatus(*this, grabber, bits, frameWord);
}

void FirstCorvexBoard::OnAction(Protocol::Opcode action, uint32_t unit)
{
    CameraRun<FirstCorvexBoard>::OnAction(*this, action, unit);
}

void FirstCorvexBoard::BeginFrame(uint32_t g)
{
    CameraRun<FirstCorvexBoard>::BeginFrame(*this, g);
}

void FirstCorvexBoard::EndFrame(uint32_t g)
{
    const UnitSettings& settings = codes_.Unit(g);
    const auto [number, isLast] = CameraRun<FirstCorvexBoard>::CountFrame(*this, g);
    const std::vector<uint8_t> frame = model_.isStreamed
                                           ? StreamOf(settings, CameraFrame(settings, g, number))
                                           : CameraFrame(settings, g, number);
    const Duration period = settings.Period();
    if (grabbers_[g].isBusy) {
        registers_[kGrabberCounter + g * kGrabberStride] = ExecuteChain(g, frame) << 16;
        ++delivered_[g];
    }
    RaiseStatus(g, kFrameEnd, isLast ? kFrameWasLast : 0);
    if (isLast)
        After(period / 8, [this, g] { RaiseStatus(g, kSequenceEnd | kActivityEnd, kFrameWasLast); });
    After(period / 4, [this, g] { Grabbers<FirstCorvexBoard>::FinishTransfer(*this, g); });
}

void FirstCorvexBoard::RaiseTransferDone()
{
    plx_.RaiseDmaInterrupt(0);
}

bool FirstCorvexBoard::ExecuteDescriptor(uint32_t g, const uint32_t (&words)[4],
                                         std::span<const uint8_t> frame, size_t& position, uint32_t& lines)
{
    const uint32_t bytes = words[2] & kCountMask;
    if (model_.isStreamed) {
        if (words[1] != Wire::kTintaraSource) {
            Fail("%s: grabber %u reads from 0x%08X, not from the stream", Name().c_str(), g, words[1]);
            return false;
        }
        if (position + bytes > frame.size()) {
            Fail("%s: grabber %u has a chain longer than its frame of %zu bytes", Name().c_str(), g,
                 frame.size());
            return false;
        }
        if (!(words[2] & kStreamDiscard) && !DmaWrite(words[0], frame.subspan(position, bytes)))
            return false;
        position += bytes;
        lines += (words[2] & kStreamLineEnd) ? 1 : 0;
        return true;
    }
    const uint64_t source = uint64_t{words[1]} - Wire::kBoardMemoryBase - codes_.Unit(g).bufferStart;
    if (words[1] < Wire::kBoardMemoryBase || source < position || source + bytes > frame.size()) {
        Fail("%s: grabber %u reads 0x%X bytes at 0x%08X outside its frame of %zu bytes, or backwards",
             Name().c_str(), g, bytes, words[1], frame.size());
        return false;
    }
    if (!DmaWrite(words[0], frame.subspan(source, bytes)))
        return false;
    position = source + bytes;
    lines += words[2] >> 26 & 0x3F;
    return true;
}

uint32_t FirstCorvexBoard::ExecuteChain(uint32_t g, std::span<const uint8_t> frame)
{
    if (!plx_.IsDmaRunning(0)) {
        Fail("%s: grabber %u has a frame, but DMA channel 0 is off", Name().c_str(), g);
        return 0;
    }
    size_t position = 0;
    uint32_t lines = 0;
    // A frame that begins with the other field follows the second chain, when there is one.
    const uint32_t second = model_.isStreamed ? 0 : registers_[kSecondStart + g * kGrabberStride];
    uint32_t address = second != 0 && grabbers_[g].frame % 2 == 0
                           ? second
                           : registers_[kFirstDescriptor + g * kGrabberStride];
    for (uint32_t count = 0; count < kMaxChainLength; ++count) {
        if (address < Wire::kBoardMemoryBase + 16 || (address - Wire::kBoardMemoryBase) % 16 != 0) {
            Fail("%s: grabber %u follows a bad link 0x%08X", Name().c_str(), g, address);
            return lines;
        }
        uint32_t words[4];
        for (uint32_t i = 0; i < 4; ++i)
            words[i] = memory_.ReadWord(address + 4 * i);
        if (!ExecuteDescriptor(g, words, frame, position, lines))
            return lines;
        if (words[2] & kLastDescriptor) {
            const uint32_t tail = model_.isStreamed ? 0 : registers_[kLineTail + g * kGrabberStride];
            if (words[3] != kChainEnd || position + tail < frame.size())
                Fail("%s: grabber %u ends its chain at 0x%zX of a frame of 0x%zX bytes, with the link 0x%08X",
                     Name().c_str(), g, position, frame.size(), words[3]);
            return lines;
        }
        if ((words[3] & 0xF) != kLocalToBus) {
            Fail("%s: grabber %u meets the link 0x%08X", Name().c_str(), g, words[3]);
            return lines;
        }
        address = words[3] & ~0xFu;
    }
    Fail("%s: grabber %u has a chain without end", Name().c_str(), g);
    return lines;
}

} // namespace Sim::Corvex
