#include "sim/boards/corvex/CorvexBoard.h"

#include "protocol/CorvexRequests.h"
#include "sim/Installation.h"

#include <cstring>
#include <stdexcept>

namespace Sim::Corvex {
namespace {

namespace Wire = Protocol::Corvex;

constexpr uint32_t kRangeBytes = 0x40000;

constexpr uint32_t kBoardCommand = 0x0000;
constexpr uint32_t kInterruptStatus = 0x3000;
constexpr uint32_t kDescriptorBase = 0x7000;
constexpr uint32_t kL2fControl = 0x9000;
constexpr uint32_t kL2fStatus = 0x9800;
constexpr uint32_t kL2fAddress = 0xA000;
constexpr uint32_t kL2fLength = 0xB000;
constexpr uint32_t kMailboxControl = 0xC000;
constexpr uint32_t kMailboxStatus = 0xC800;
constexpr uint32_t kMailboxData = 0xD000;
constexpr uint32_t kCompletionBytes = 0xE000;
constexpr uint32_t kCompletionWord = 0xE800;
constexpr uint32_t kCodeStatus = 0x10000;
constexpr uint32_t kLineControl = 0x11000;
constexpr uint32_t kColourValues = 0x13000;
constexpr uint32_t kCodeData = 0x20000;

constexpr uint32_t kL2fReady = 0x10000;
constexpr uint32_t kMailboxSend = 0x100;
constexpr uint32_t kMailboxAcknowledge = 0x200;
constexpr uint32_t kMailboxReady = 0x100;
constexpr uint32_t kPsocProgram = 0x400;
constexpr uint32_t kPsocRun = 0x800;

constexpr uint32_t kL2fInterrupt = 1 << 19;
constexpr uint32_t kSerial0Interrupt = 1 << 20;
constexpr uint32_t kMailboxInterrupt = 1 << 21;
constexpr uint32_t kSerial1Interrupt = 1 << 22;

constexpr uint32_t kCountMask = 0xFFFFFF;
constexpr uint32_t kLastDescriptor = 1 << 24;
constexpr uint32_t kDiscard = 1 << 26;
constexpr uint32_t kMaxChainLength = 1 << 22;

constexpr auto kL2fDelay = std::chrono::microseconds(20);
constexpr auto kMailboxDelay = std::chrono::microseconds(50);

const CslUart::Offsets kUartOffsets[] = {{0x16000, 0x17800, 0x17000, 0x16800},
                                         {0x14000, 0x15800, 0x15000, 0x14800}};

const Model kModels[] = {
    {"cfa", Wire::kCfaPcie, false, true, 1, true}, {"quillo", Wire::kQuillo, false, false, 1, false},
    {"fenn", Wire::kFenn, true, true, 1, true},    {"tolvane", Wire::kTolvane, true, true, 2, true},
    {"osker", Wire::kOsker, true, true, 1, true},  {"vandel", Wire::kVandel, true, true, 1, true},
};

SampleFormat FormatOf(const UnitSettings& settings)
{
    const bool isPlanar = settings.planes > 1;
    switch (settings.pixelBytes) {
    case 1: return {isPlanar ? PixelFormat::PlanarRgb : PixelFormat::Y8};
    case 2: return {isPlanar ? PixelFormat::PlanarRgb16 : PixelFormat::Y16, settings.depthBits};
    case 3: return {PixelFormat::Bgr24};
    default: return {PixelFormat::Bgr32};
    }
}

uint32_t DescriptorWord(const LocalMemory& memory, uint32_t address, uint32_t index)
{
    return memory.ReadWord(address + 4 * index);
}

} // namespace

const Model& ModelNamed(std::string_view design)
{
    for (const Model& model : kModels) {
        if (model.design == design)
            return model;
    }
    throw std::invalid_argument("no Corvex board " + std::string(design));
}

std::vector<uint8_t> IdentityContents(uint32_t serialNumber, size_t sizeBytes)
{
    constexpr size_t kSerialOffset = 16;
    std::vector<uint8_t> bytes = ReadEepromFile("corvex");
    bytes.resize(sizeBytes);
    std::memcpy(&bytes.at(kSerialOffset), &serialNumber, sizeof serialNumber);
    return bytes;
}

std::vector<uint8_t> CorvexBoard::CameraFrame(const UnitSettings& settings, uint32_t connector,
                                              uint32_t frame)
{
    const SampleFormat format = FormatOf(settings);
    const TestCard card{connector, frame, settings.width, settings.height};
    const uint32_t lineBytes = settings.width * settings.pixelBytes;
    std::vector<uint8_t> bytes(size_t{lineBytes} * settings.planes * settings.height);
    std::span<uint8_t> out(bytes);
    for (uint32_t y = 0; y < settings.height; ++y) {
        for (uint32_t plane = 0; plane < settings.planes; ++plane) {
            card.EncodeRow(format, plane < 3 ? plane : 0, y, out.first(lineBytes));
            out = out.subspan(lineBytes);
        }
    }
    return bytes;
}

CorvexBoard::CorvexBoard(const BoardSlot& slot, const Model& model)
    : Board(slot),
      model_(model),
      function_(AddFunction({Wire::kVendorId, model.deviceId, Wire::kVendorId, Wire::kSubsystemId, 1})),
      fpga_(*this, model.design),
      epec_(model.hasPcieBridge ? std::make_unique<Epec4816>(*this, function_, fpga_) : nullptr),
      plx_(model.hasPcieBridge ? nullptr : std::make_unique<Plx9656>(*this, function_)),
      registers_(function_.AddBar(kRangeBytes)),
      eeprom_(*this, IdentityContents(slot.serialNumber, Wire::kIdentityBytes)),
      codes_(slot.name, 2,
             [this](Protocol::Opcode action, uint32_t unit, uint32_t) { OnAction(action, unit); })
{
    const auto local = [this] { return fpga_.IsConfigured() && InterruptStatus() != 0; };
    if (epec_) {
        epec_->eeprom = &eeprom_;
        epec_->flash = model.hasFlash ? &flash_ : nullptr;
        epec_->localInterrupt = local;
        epec_->onReset = [this] { Reset(); };
        epec_->onDma1Data = [this](uint32_t, std::span<const uint8_t> data) { TakeL2fBlock(data); };
    } else {
        plx_->eeprom = &eeprom_;
        plx_->localInterrupt = local;
        plx_->onReset = [this] { Reset(); };
        plx_->onDma1Data = [this](uint32_t, std::span<const uint8_t> data) { TakeL2fBlock(data); };
    }
    for (uint32_t grabber = 0; grabber < 2; ++grabber)
        frameTimers_.push_back(std::make_unique<BoardTimer>(*this, [this, grabber] { BeginFrame(grabber); }));

    registers_.SetGate([this] { return fpga_.IsConfigured(); });
    AddRegisters();
    AddL2f(function_.AddBar(kRangeBytes));
    AddMailbox();
    AddGrabberRegisters();
    for (uint32_t port = 0; port < model.serialPorts; ++port)
        uarts_.push_back(std::make_unique<CslUart>(*this, registers_, kUartOffsets[port]));
}

void CorvexBoard::Reset()
{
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
    l2fWritten_ = 0;
    isL2fUnmasked_ = isMailboxArmed_ = false;
    interruptMask3G_ = lineEvents_ = auxiliaryEvents_ = 0;
}

// ---- Registers ----

void CorvexBoard::AddRegisters()
{
    registers_.Add(Wire::kConfigurationPort).Ungated().OnWrite([this](uint32_t byte) { fpga_.Feed(byte); });
    registers_.Add(Wire::kSignatureOffset).ResetValue(Wire::kSignature).ReadOnly();
    registers_.Add(kBoardCommand).OnWrite([this](uint32_t value) { boardCommands_.push_back(value); });
    registers_.Add(kInterruptStatus).OnRead([this] { return InterruptStatus(); });
    registers_.Add(kDescriptorBase);
    registers_.Add(kCodeStatus).OnRead([this] { return Faults().stuckReadyBit ? 0u : 1u; });
    registers_.Add(kCodeData).OnWrite([this](uint32_t word) { codes_.Feed(word); });
    registers_.Add(kLineControl).OnWrite([this](uint32_t value) { WriteInterruptMask(value); });
    Grabbers<CorvexBoard>::AddStatusRegisters(*this);
    if (!model_.is3G) {
        for (uint32_t i = 0; i < 3; ++i)
            registers_.Add(kColourValues + 0x800 * i).ResetValue(0x1000 + 0x100 * i).ReadOnly();
    }
}

uint32_t CorvexBoard::InterruptStatus()
{
    uint32_t status = 0;
    for (uint32_t g = 0; g < 2; ++g) {
        const GrabberState& grabber = grabbers_[g];
        const bool hasEvents = grabber.statusByte != 0 || (model_.is3G && !grabber.completions.empty());
        const bool isEnabled = !model_.is3G || (interruptMask3G_ & 1u << 16 * g);
        if (hasEvents && isEnabled)
            status |= 1u << g;
    }
    if (isL2fUnmasked_ && (registers_[kL2fStatus] & kL2fReady) && !Faults().stuckReadyBit)
        status |= kL2fInterrupt;
    if (isMailboxArmed_ && (registers_[kMailboxStatus] & kMailboxReady))
        status |= kMailboxInterrupt;
    if (!uarts_.empty() && uarts_[0]->IsInterrupting())
        status |= kSerial0Interrupt;
    if (uarts_.size() > 1 && uarts_[1]->IsInterrupting())
        status |= kSerial1Interrupt;
    return status | Grabbers<CorvexBoard>::EventInterrupts(*this);
}

void CorvexBoard::WriteInterruptMask(uint32_t value)
{
    lineControlWrites_.push_back(value);
    // On the 2G it routes the hardware lines, of which line g always feeds grabber g.
    if (!model_.is3G)
        return;
    for (uint32_t g = 0; g < 2; ++g) {
        if (value & 1u << 16 * g)
            interruptMask3G_ |= 1u << 16 * g;
        if (value & 2u << 16 * g)
            interruptMask3G_ &= ~(1u << 16 * g);
    }
}

// ---- The L2F path ----

void CorvexBoard::AddL2f(RegisterFile& data)
{
    registers_.Add(kL2fControl).OnWrite([this](uint32_t value) {
        if (value & 1)
            isL2fUnmasked_ = true;
        if (value & 2)
            isL2fUnmasked_ = false;
    });
    registers_.Add(kL2fStatus).ResetValue(kL2fReady).WriteOneToClear();
    registers_.Add(kL2fAddress).OnWrite([this](uint32_t address) { l2fAddresses_.push_back(address); });
    registers_.Add(kL2fLength).OnWrite([this](uint32_t) { l2fWritten_ = 0; });
    // The rest of the second range shows the start of board memory.
    constexpr uint32_t kWindowStart = 0x1000;
    data.SetGate([this] { return fpga_.IsConfigured(); });
    data.Add(0).OnWrite([this](uint32_t word) { TakeL2fWord(word); });
    data.AddWindow(
        kWindowStart, kRangeBytes - kWindowStart,
        [this](uint32_t offset) { return memory_.ReadWord(0x40000000 + kWindowStart + offset); },
        [this](uint32_t offset, uint32_t word) {
            memory_.WriteWord(0x40000000 + kWindowStart + offset, word);
        });
}

void CorvexBoard::TakeL2fWord(uint32_t word)
{
    if (registers_[kL2fStatus] & kL2fReady || l2fWritten_ >= registers_[kL2fLength]) {
        Fail("%s: a word for board memory outside a command", Name().c_str());
        return;
    }
    memory_.WriteWord(registers_[kL2fAddress] + l2fWritten_, word);
    l2fWritten_ += sizeof word;
    // The controller is ready for the next command a little later, never at once.
    if (l2fWritten_ == registers_[kL2fLength])
        After(kL2fDelay, [this] { registers_[kL2fStatus] |= kL2fReady; });
}

void CorvexBoard::TakeL2fBlock(std::span<const uint8_t> data)
{
    dma1Blocks_.push_back(data.size());
    for (size_t offset = 0; offset + 4 <= data.size(); offset += 4) {
        uint32_t word;
        std::memcpy(&word, data.data() + offset, sizeof word);
        TakeL2fWord(word);
    }
}

// ---- The mailbox, which leads to the PSoC ----

void CorvexBoard::AddMailbox()
{
    registers_.Add(kMailboxControl)
        .OnRead([this] { return psoc_.ReadPinRegister(); })
        .OnWrite([this](uint32_t value) {
            if (value & kMailboxSend)
                isMailboxArmed_ = true;
            if (value & kMailboxAcknowledge)
                isMailboxArmed_ = false;
            // Starting the PSoC also frees the mailbox of a word that was never answered.
            if (value & kPsocRun) {
                isPsocRunning_ = true;
                registers_[kMailboxStatus] |= kMailboxReady;
            }
            if (value & kPsocProgram)
                isPsocRunning_ = false;
            psoc_.WritePinRegister(value);
        });
    registers_.Add(kMailboxStatus).ResetValue(kMailboxReady).WriteOneToClear();
    registers_.Add(kMailboxData).OnWrite([this](uint32_t word) {
        if (!isPsocRunning_ || psoc_.IsBlank() || Faults().stuckReadyBit)
            return;
        After(kMailboxDelay, [this, word] {
            registers_[kMailboxData] = word == Wire::kReadPsocVersion ? psoc_.Version() : word >> 8 & 0xFFFF;
            registers_[kMailboxStatus] |= kMailboxReady;
        });
    });
}

// ---- The grabbers ----

void CorvexBoard::AddGrabberRegisters()
{
    registers_.Add(kTransferControl).OnWrite([this](uint32_t value) {
        if (model_.is3G)
            WriteGrabberCommand3G(value);
        else
            Grabbers<CorvexBoard>::WriteTransferControl(*this, value);
    });
    for (uint32_t g = 0; g < 2; ++g) {
        const uint32_t base = g * kGrabberStride;
        registers_.Add(kFirstDescriptor + base).OnWrite([this, g](uint32_t address) {
            if (model_.is3G)
                grabbers_[g].queue.push_back(address);
        });
        registers_.Add(kGrabberCounter + base);
        if (model_.is3G) {
            registers_.Add(kCompletionBytes + base).OnRead([this, g] {
                auto& completions = grabbers_[g].completions;
                if (completions.empty())
                    return 0u;
                const uint32_t bytes = completions.front().first;
                completions.pop_front();
                return bytes;
            });
            registers_.Add(kCompletionWord + base).OnRead([this, g] {
                const auto& completions = grabbers_[g].completions;
                return completions.empty() ? 0x80000000u : completions.front().second;
            });
        } else {
            registers_.Add(kSecondStart + base);
            registers_.Add(kFrameWord + base);
        }
    }
}

void CorvexBoard::WriteGrabberCommand3G(uint32_t value)
{
    for (uint32_t g = 0; g < 2; ++g) {
        const uint32_t field = kGrabberControl.At(g).Extract(value);
        GrabberState& grabber = grabbers_[g];
        if (field & kAbort) {
            grabber.isEnabled = false;
            grabber.queue.clear();
        }
        if (field & kStartBusy)
            grabber.isEnabled = true;
    }
    registers_[kTransferControl] = 0;
}

void CorvexBoard::RaiseStatus(uint32_t grabber, uint32_t bits, uint32_t frameWord)
{
    // The 3G has no frame word.
    if (model_.is3G)
        grabbers_[grabber].statusByte |= bits;
    else
        Grabbers<CorvexBoard>::RaiseStatus(*this, grabber, bits, frameWord);
}

void CorvexBoard::RaiseCompletion(uint32_t grabber, uint32_t byteCount, bool isLast)
{
    grabbers_[grabber].completions.emplace_back(byteCount, isLast ? 1u : 0u);
}

void CorvexBoard::OnAction(Protocol::Opcode action, uint32_t unit)
{
    CameraRun<CorvexBoard>::OnAction(*this, action, unit);
}

void CorvexBoard::BeginFrame(uint32_t g)
{
    CameraRun<CorvexBoard>::BeginFrame(*this, g);
}

void CorvexBoard::EndFrame(uint32_t g)
{
    GrabberState& grabber = grabbers_[g];
    const UnitSettings& settings = codes_.Unit(g);
    const auto [frame, isLast] = CameraRun<CorvexBoard>::CountFrame(*this, g);
    const std::vector<uint8_t> stream = CameraFrame(settings, g, frame);
    const Duration period = settings.Period();

    if (model_.is3G) {
        if (grabber.isEnabled && !grabber.queue.empty()) {
            const uint32_t first = grabber.queue.front();
            grabber.queue.pop_front();
            const uint32_t stored = ExecuteChain(g, first, stream);
            registers_[kGrabberCounter + g * kGrabberStride] = stored;
            RaiseCompletion(g, stored, isLast);
            ++delivered_[g];
        }
        RaiseStatus(g, kFrameEnd | (isLast ? kSequenceEnd : 0));
    } else {
        if (grabber.isBusy) {
            registers_[kGrabberCounter + g * kGrabberStride] =
                ExecuteChain(g, registers_[kFirstDescriptor + g * kGrabberStride], stream);
            ++delivered_[g];
        }
        RaiseStatus(g, kFrameEnd, isLast ? kFrameWasLast : 0);
        if (isLast)
            After(period / 8, [this, g] { RaiseStatus(g, kSequenceEnd | kActivityEnd, kFrameWasLast); });
        After(period / 4, [this, g] { Grabbers<CorvexBoard>::FinishTransfer(*this, g); });
    }
}

void CorvexBoard::RaiseTransferDone()
{
    if (epec_)
        epec_->RaiseDmaInterrupt(0);
    else
        plx_->RaiseDmaInterrupt(0);
}

uint32_t CorvexBoard::ExecuteChain(uint32_t g, uint32_t first, std::span<const uint8_t> stream)
{
    const uint32_t base = model_.is3G ? 0x40002000 : 0x40000000;
    const uint32_t linkFlags = model_.is3G ? 0 : 8;
    const uint32_t window = g << 28;
    const bool runs = epec_ ? epec_->IsDma0Running() : plx_->IsDmaRunning(0);
    if (!runs) {
        Fail("%s: grabber %u has a frame, but the descriptor engine is off", Name().c_str(), g);
        return 0;
    }
    uint32_t stored = 0;
    size_t position = 0;
    uint32_t address = first;
    for (uint32_t count = 0; count < kMaxChainLength; ++count) {
        if (address < base || (address - base) % 16 != 0) {
            Fail("%s: grabber %u follows a bad link 0x%08X", Name().c_str(), g, address);
            return stored;
        }
        const uint32_t where = address + window;
        const uint32_t words[4] = {DescriptorWord(memory_, where, 0), DescriptorWord(memory_, where, 1),
                                   DescriptorWord(memory_, where, 2), DescriptorWord(memory_, where, 3)};
        const uint32_t bytes = words[2] & kCountMask;
        if (position + bytes > stream.size()) {
            Fail("%s: grabber %u has a chain longer than its frame of %zu bytes", Name().c_str(), g,
                 stream.size());
            return stored;
        }
        if (!DmaWrite(uint64_t{words[0]} << 32 | words[1], stream.subspan(position, bytes)))
            return stored;
        position += bytes;
        if (!(words[2] & kDiscard))
            stored += bytes;
        if (words[2] & kLastDescriptor) {
            if (position != stream.size())
                Fail("%s: grabber %u has a chain of %zu bytes for a frame of %zu", Name().c_str(), g,
                     position, stream.size());
            return stored;
        }
        if ((words[3] & 0xF) != linkFlags) {
            Fail("%s: grabber %u meets the link 0x%08X", Name().c_str(), g, words[3]);
            return stored;
        }
        address = words[3] & ~0xFu;
    }
    Fail("%s: grabber %u has a chain without end", Name().c_str(), g);
    return stored;
}

} // namespace Sim::Corvex
