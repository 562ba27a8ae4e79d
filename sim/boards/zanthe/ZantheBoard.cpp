#include "sim/boards/zanthe/ZantheBoard.h"

#include "sim/Installation.h"

#include <cstring>
#include <utility>

namespace Sim::Zanthe {
namespace {

using namespace std::chrono_literals;
using Protocol::Opcode;

constexpr uint16_t kVendorId = 0x1A6E;
constexpr uint32_t kRangeBytes = 0x40000;
constexpr uint32_t kUnitCount = 4;

constexpr uint32_t kBoardControl = 0x00000;
constexpr uint32_t kSecondControl = 0x01000;
constexpr uint32_t kTransferControl = 0x02000;
constexpr uint32_t kInterruptStatus = 0x03000;
constexpr uint32_t kFirstDescriptor = 0x04000;
constexpr uint32_t kFirstDescriptorStride = 0x1000;
constexpr uint32_t kDescriptorStart = 0x07000;
constexpr uint32_t kWriterControl = 0x09000;
constexpr uint32_t kWriterAddress = 0x0A000;
constexpr uint32_t kWriterLength = 0x0B000;
constexpr uint32_t kSerialControl = 0x16000;
constexpr uint32_t kSerialData = 0x17000;
constexpr uint32_t kStatus = 0x1A000;
constexpr uint32_t kConfigurationPort = 0x1B000;
constexpr uint32_t kConnectorStatus[] = {0x1C000, 0x1D000, 0x1E000};
constexpr uint32_t kCodeWindow = 0x20000;

constexpr uint32_t kGrabberShift = 6;
constexpr uint32_t kRunBit = 0x10;
constexpr uint32_t kStopBit = 0x20;
constexpr uint32_t kSourceBits = 0xF;
constexpr uint32_t kConnectorShift = 6;
constexpr uint32_t kConnectCode = 0x14;
constexpr uint32_t kDisconnectCode = 0x28;

constexpr uint32_t kConnectorInterrupt[] = {0x11, 0x22, 0x44};
constexpr uint32_t kSerialInterrupt = 0x400000;
constexpr uint32_t kWriterInterrupt = 0x1000;
constexpr uint32_t kStatusInterrupt = 0x2000000;
constexpr uint32_t kStatusEnable = 1; ///< the rest of the status register is write-one-to-clear

constexpr uint32_t kTrigger = 1u << 2;
constexpr uint32_t kStartOfFrame = 1u << 3;
constexpr uint32_t kLastFrame = 1u << 25;
constexpr uint32_t kEndOfFrame = 1u << 30;
constexpr uint32_t kEndOfAcquisition = 1u << 31;

constexpr uint32_t kMemoryBase = 0x40000000;
constexpr uint32_t kLastDescriptor = 0x1000000;
constexpr uint32_t kEndLink = kMemoryBase | 0x400C;
constexpr size_t kMaxChainLength = 261120;

// The serial memory's instructions, in the top byte or, for the short ones, the second.
constexpr uint32_t kWriteEnable = 0x06;
constexpr uint32_t kReadStatus = 0x05;
constexpr uint32_t kWriteByte = 0x12;
constexpr uint32_t kReadByte = 0x13;
constexpr uint32_t kWriteInProgress = 1;
constexpr uint32_t kWriteCycleReads = 2;

constexpr uint32_t kDefaultWidth = 640;
constexpr uint32_t kDefaultHeight = 480;

std::vector<uint8_t> SerialMemoryContents(bool isWenn, uint32_t serialNumber)
{
    std::vector<uint8_t> bytes = ReadEepromFile(isWenn ? "wenn" : "ebon");
    std::memcpy(bytes.data(), &serialNumber, sizeof serialNumber);
    return bytes;
}

} // namespace

ZantheBoard::ZantheBoard(const BoardSlot& slot, uint16_t deviceId)
    : Board(slot),
      deviceId_(deviceId),
      function_(AddFunction({kVendorId, deviceId, kVendorId, 1, 1})),
      // The core reads the EEPROM's data pin after driving its own data line high.
      bridge_(*this, function_, Plx9656::Model::Pci9054),
      registers_(function_.AddBar(kRangeBytes)),
      fpga_(*this, IsWenn() ? "Wenn" : "Ebon"),
      eeprom_(*this, std::vector<uint8_t>(256, 0xFF)),
      codes_(slot.name, kUnitCount,
             [this](Opcode action, uint32_t unit, uint32_t) { OnAction(action, unit); }),
      copyTimer_(*this,
                 [this] {
                     for (const uint32_t grabber : std::exchange(pendingCopies_, {}))
                         CopyChain(grabber);
                 }),
      serialMemory_(SerialMemoryContents(IsWenn(), slot.serialNumber))
{
    bridge_.eeprom = &eeprom_;
    bridge_.onReset = [this] { Reset(); };
    bridge_.userInput = [this] { return !fpga_.IsConfigured(); };
    bridge_.localInterrupt = [this] { return fpga_.IsConfigured() && InterruptStatus() != 0; };

    registers_.SetGate([this] { return fpga_.IsConfigured(); });
    registers_.Add(kConfigurationPort).Ungated().OnWrite([this](uint32_t byte) { fpga_.Feed(byte); });
    registers_.Add(kBoardControl).OnWrite([this](uint32_t value) { WriteConnectorCodes(value); });
    registers_.Add(kSecondControl);
    registers_.Add(kInterruptStatus).ReadOnly().OnRead([this] { return InterruptStatus(); });
    registers_.Add(kDescriptorStart);
    registers_.Add(kStatus).WriteOneToClear(~kStatusEnable);
    registers_.Add(kCodeWindow).OnWrite([this](uint32_t word) { codes_.Feed(word); });
    for (const uint32_t offset : kConnectorStatus)
        registers_.Add(offset).WriteOneToClear();
    for (uint32_t camera = 0; camera < kCameraCount; ++camera) {
        frameTimers_.emplace_back(*this, [this, camera] { BeginFrame(camera); });
        frameEnds_.emplace_back(*this, [this, camera] { EndFrame(camera); });
    }

    AddTransferControl();
    AddMemoryWriter(function_.AddBar(kRangeBytes));
    AddSerialMemory();
}

void ZantheBoard::Reset()
{
    for (BoardTimer& timer : frameTimers_)
        timer.Stop();
    for (BoardTimer& timer : frameEnds_)
        timer.Stop();
    copyTimer_.Stop();
    pendingCopies_.clear();
    std::ranges::fill(cameras_, Camera{});
    runBits_ = 0;
    fpga_.Reset();
    registers_.Reset();
    memory_.Clear();
    codes_.Reset();
    isWriterArmed_ = isSerialArmed_ = isWriteEnabled_ = false;
    busyReads_ = 0;
    serialCommands_.clear();
}

uint32_t ZantheBoard::InterruptStatus()
{
    uint32_t status = 0;
    for (uint32_t camera = 0; camera < kCameraCount; ++camera)
        status |= registers_[kConnectorStatus[camera]] != 0 ? kConnectorInterrupt[camera] : 0;
    if (!Faults().stuckReadyBit) {
        status |= isWriterArmed_ && (registers_[kWriterControl] & 1) ? kWriterInterrupt : 0;
        status |= isSerialArmed_ ? kSerialInterrupt : 0;
    }
    const uint32_t reported = registers_[kStatus];
    status |= (reported & kStatusEnable) && (reported & ~kStatusEnable) ? kStatusInterrupt : 0;
    return status;
}

// ---- Transfer control and connectors ----

void ZantheBoard::AddTransferControl()
{
    registers_.Add(kTransferControl)
        .OnRead([this] {
            uint32_t value = 0;
            for (uint32_t grabber = 0; grabber < kGrabberCount; ++grabber)
                value |=
                    runBits_ >> grabber & 1 ? (sourceOf_[grabber] | kRunBit) << (kGrabberShift * grabber) : 0;
            return value;
        })
        .OnWrite([this](uint32_t value) { WriteTransferControl(value); });
    for (uint32_t grabber = 0; grabber < kGrabberCount; ++grabber)
        registers_.Add(kFirstDescriptor + kFirstDescriptorStride * grabber);
}

void ZantheBoard::WriteTransferControl(uint32_t value)
{
    for (uint32_t grabber = 0; grabber < kGrabberCount; ++grabber) {
        const uint32_t bits = value >> (kGrabberShift * grabber);
        if (bits & kStopBit)
            runBits_ &= ~(1u << grabber);
        if (bits & kRunBit) {
            runBits_ |= 1u << grabber;
            sourceOf_[grabber] = bits & kSourceBits;
        }
    }
    for (uint32_t camera = 0; camera < kCameraCount; ++camera)
        Schedule(camera);
}

void ZantheBoard::WriteConnectorCodes(uint32_t value)
{
    for (uint32_t camera = 0; camera < kCameraCount; ++camera) {
        const uint32_t code = value >> (kConnectorShift * camera) & 0x3F;
        if (code == kConnectCode) {
            cameras_[camera].isTied = true;
            Schedule(camera);
        } else if (code == kDisconnectCode) {
            cameras_[camera] = {};
            frameTimers_[camera].Stop();
            frameEnds_[camera].Stop();
        }
    }
}

// ---- Cameras ----

void ZantheBoard::OnAction(Opcode action, uint32_t unit)
{
    if (unit >= kCameraCount) {
        Fail("%s: camera %u does not exist", Name().c_str(), unit);
        return;
    }
    Camera& camera = cameras_[unit];
    switch (action) {
    case Opcode::Go:
        camera.isRunning = true;
        camera.isBreakPending = false;
        camera.remaining = codes_.Unit(unit).count;
        Schedule(unit);
        break;
    case Opcode::Break:
        if (!camera.isRunning)
            break;
        if (camera.isInFrame)
            camera.isBreakPending = true;
        else
            EndSequence(unit);
        break;
    case Opcode::Abort:
        if (camera.isRunning)
            EndSequence(unit);
        break;
    default: Fail("%s takes no action 0x%X", Name().c_str(), static_cast<uint32_t>(action));
    }
}

int32_t ZantheBoard::GrabberOfSource(uint32_t camera) const
{
    for (uint32_t grabber = 0; grabber < kGrabberCount; ++grabber) {
        if ((runBits_ >> grabber & 1) && sourceOf_[grabber] == 1u << camera)
            return static_cast<int32_t>(grabber);
    }
    return -1;
}

void ZantheBoard::Schedule(uint32_t camera)
{
    const Camera& state = cameras_[camera];
    if (!state.isTied || !state.isRunning || state.isInFrame || state.remaining == 0 ||
        frameTimers_[camera].IsRunning() || GrabberOfSource(camera) < 0)
        return;
    const Duration period = codes_.Unit(camera).Period();
    frameTimers_[camera].Start(period - Now() % period);
}

void ZantheBoard::BeginFrame(uint32_t camera)
{
    if (GrabberOfSource(camera) < 0 || !cameras_[camera].isRunning)
        return;
    if (Faults().noVideo) {
        RaiseConnector(camera, kTrigger);
        return;
    }
    Camera& state = cameras_[camera];
    state.isInFrame = true;
    state.frame = static_cast<uint32_t>(Now() / codes_.Unit(camera).Period());
    RaiseConnector(camera, kTrigger | kStartOfFrame);
    // The picture fills most of the period; a longer period only skips frames.
    constexpr Duration kLongestFrame = 40ms;
    frameEnds_[camera].Start(std::min(codes_.Unit(camera).Period(), kLongestFrame) * 4 / 5);
}

void ZantheBoard::EndFrame(uint32_t camera)
{
    Camera& state = cameras_[camera];
    const UnitSettings& unit = codes_.Unit(camera);
    const TestCard picture{camera, state.frame, unit.width != 0 ? unit.width : kDefaultWidth,
                           unit.height != 0 ? unit.height : kDefaultHeight};
    uint32_t address = kMemoryBase + unit.bufferStart;
    for (uint32_t line = 0; line < picture.height; ++line) {
        for (uint32_t plane = 0; plane < unit.planes; ++plane) {
            std::vector<uint8_t> row(RowBytes(unit.Format().pixels, picture.width));
            picture.EncodeRow(unit.Format(), plane, line, row);
            memory_.Write(address, row);
            address += static_cast<uint32_t>(row.size());
        }
    }

    state.isInFrame = false;
    if (state.remaining != Protocol::kEndlessCount)
        --state.remaining;
    const bool isLast = state.remaining == 0 || state.isBreakPending;
    RaiseConnector(camera, kEndOfFrame | (isLast ? kLastFrame : 0));
    if (isLast)
        EndSequence(camera);
    // A grabber stopped in mid-frame takes nothing of it.
    if (const int32_t grabber = GrabberOfSource(camera); grabber >= 0) {
        pendingCopies_.push_back(static_cast<uint32_t>(grabber));
        copyTimer_.Start(1ms);
    }
}

void ZantheBoard::EndSequence(uint32_t camera)
{
    cameras_[camera].isRunning = false;
    cameras_[camera].isInFrame = false;
    cameras_[camera].isBreakPending = false;
    frameTimers_[camera].Stop();
    frameEnds_[camera].Stop();
    RaiseConnector(camera, kEndOfAcquisition);
}

void ZantheBoard::RaiseStatus(uint32_t bits)
{
    registers_[kStatus] |= bits & ~kStatusEnable;
}

void ZantheBoard::RaiseConnector(uint32_t camera, uint32_t bits)
{
    registers_[kConnectorStatus[camera]] |= bits;
}

/// Follows the grabber's chain from on-board memory to the host.
void ZantheBoard::CopyChain(uint32_t grabber)
{
    if (!(runBits_ >> grabber & 1))
        return;
    if (!bridge_.IsDmaRunning(0)) {
        Fail("%s: grabber %u has a frame, but the descriptor engine is off", Name().c_str(), grabber);
        return;
    }
    uint32_t address = registers_[kFirstDescriptor + kFirstDescriptorStride * grabber];
    for (size_t count = 0; count < kMaxChainLength; ++count) {
        uint32_t words[4];
        memory_.Read(address, {reinterpret_cast<uint8_t*>(words), sizeof words});
        const uint32_t lengthBytes = words[2] & 0xFFFFFF;
        std::vector<uint8_t> data(lengthBytes);
        memory_.Read(words[1], data);
        if (!DmaWrite(words[0], data))
            return;
        const bool isLast = words[2] & kLastDescriptor;
        if (isLast != (words[3] == kEndLink)) {
            Fail("%s: the chain is broken at 0x%08X", Name().c_str(), address);
            return;
        }
        if (isLast) {
            runBits_ &= ~(1u << grabber);
            ++framesCopied_[grabber];
            bridge_.RaiseDmaInterrupt(0);
            return;
        }
        address = words[3] & ~0xFu;
    }
    Fail("%s: the chain of grabber %u does not end", Name().c_str(), grabber);
}

// ---- The writer of on-board memory ----

void ZantheBoard::AddMemoryWriter(RegisterFile& data)
{
    registers_.Add(kWriterControl).ResetValue(1).OnWrite([this](uint32_t value) {
        isWriterArmed_ = value & 1;
        registers_[kWriterControl] = writtenBytes_ < registers_[kWriterLength] ? 0 : 1;
    });
    registers_.Add(kWriterAddress);
    registers_.Add(kWriterLength).OnWrite([this](uint32_t length) {
        writtenBytes_ = 0;
        registers_[kWriterControl] = length == 0 ? 1 : 0;
    });

    data.SetGate([this] { return fpga_.IsConfigured(); });
    data.Add(0).OnWrite([this](uint32_t word) {
        if (registers_[kWriterControl] & 1) {
            Fail("%s: data for on-board memory outside a block", Name().c_str());
            return;
        }
        memory_.WriteWord(registers_[kWriterAddress] + writtenBytes_, word);
        writtenBytes_ += sizeof word;
        if (writtenBytes_ >= registers_[kWriterLength])
            registers_[kWriterControl] = 1;
    });
}

// ---- The serial memory ----

void ZantheBoard::AddSerialMemory()
{
    registers_.Add(kSerialControl)
        .ResetValue(1)
        .OnRead([this] { return Faults().stuckReadyBit ? 0u : 1u; })
        .OnWrite([this](uint32_t value) { isSerialArmed_ = value & 1; });
    registers_.Add(kSerialData).OnWrite([this](uint32_t word) { TakeSerialCommand(word); });
}

void ZantheBoard::TakeSerialCommand(uint32_t word)
{
    serialCommands_.push_back(word);
    const uint32_t address = word >> 8 & 0xFFFF;
    if (word >> 24 == kWriteByte) {
        if (!isWriteEnabled_ || address >= serialMemory_.size()) {
            Fail("%s: a serial-memory write to 0x%X without write enable", Name().c_str(), address);
            return;
        }
        serialMemory_[address] = static_cast<uint8_t>(word);
        isWriteEnabled_ = false;
        busyReads_ = kWriteCycleReads;
    } else if (word >> 24 == kReadByte) {
        registers_[kSerialData] = address < serialMemory_.size() ? serialMemory_[address] : 0xFF;
    } else if (word == kWriteEnable << 8) {
        isWriteEnabled_ = true;
    } else if (word == kReadStatus << 8) {
        registers_[kSerialData] = busyReads_ != 0 ? kWriteInProgress : 0;
        busyReads_ -= busyReads_ != 0;
    } else {
        Fail("%s: unknown serial-memory command 0x%08X", Name().c_str(), word);
    }
}

} // namespace Sim::Zanthe
