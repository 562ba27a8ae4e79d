#include "framework/WinbondFlash.h"

namespace Framework {
namespace {

constexpr uint32_t kFlashBytes = 0x1000000;
constexpr uint32_t kBlockBytes = 0x10000;
constexpr uint32_t kSectorBytes = 0x1000;
constexpr uint32_t kPageBytes = 0x100;

constexpr uint8_t kPageProgram = 0x02;
constexpr uint8_t kReadData = 0x03;
constexpr uint8_t kWriteEnable = 0x06;
constexpr uint8_t kSectorErase = 0x20;
constexpr uint8_t kBlockErase = 0xD8;

constexpr uint32_t kPageProgramMs = 3;
constexpr uint32_t kSectorEraseMs = 300;
constexpr uint32_t kBlockEraseMs = 2000;

constexpr uint32_t kFlashPinSet = 1;

} // namespace

void WinbondFlash::Attach(SpiChannel* channel)
{
    channel_ = channel;
    channel_->Initialize();
}

bool WinbondFlash::IsRangeValid(uint32_t address, uint32_t lengthBytes)
{
    return lengthBytes != 0 && RangeFits(address, lengthBytes, kFlashBytes);
}

bool WinbondFlash::Read(uint32_t address, uint8_t* data, uint32_t lengthBytes)
{
    if (!IsRangeValid(address, lengthBytes))
        return false;
    SendCommand(kReadData, address);
    channel_->Read(data, lengthBytes * 8);
    channel_->Deselect();
    return true;
}

bool WinbondFlash::Write(uint32_t address, const uint8_t* data, uint32_t lengthBytes)
{
    if (!IsRangeValid(address, lengthBytes))
        return false;
    Erase(address, lengthBytes);
    Program(address, data, lengthBytes);
    return true;
}

void WinbondFlash::Erase(uint32_t address, uint32_t lengthBytes)
{
    const uint32_t end = address + lengthBytes;
    uint32_t start = address - address % kSectorBytes;
    for (; start % kBlockBytes == 0 && end - start > kBlockBytes; start += kBlockBytes)
        EraseBlock(start);
    for (; start < end; start += kSectorBytes)
        EraseSector(start);
}

void WinbondFlash::Program(uint32_t address, const uint8_t* data, uint32_t lengthBytes)
{
    // A write that crossed the end of a page would wrap to that page's start.
    for (uint32_t done = 0; done < lengthBytes;) {
        const uint32_t count = Min(lengthBytes - done, kPageBytes - (address + done) % kPageBytes);
        ProgramPage(address + done, data + done, count);
        done += count;
    }
}

void WinbondFlash::EraseSector(uint32_t address)
{
    WriteEnable();
    SendCommand(kSectorErase, address);
    channel_->Deselect();
    OsSleep(kSectorEraseMs);
}

void WinbondFlash::EraseBlock(uint32_t address)
{
    WriteEnable();
    SendCommand(kBlockErase, address);
    channel_->Deselect();
    OsSleep(kBlockEraseMs);
}

void WinbondFlash::ProgramPage(uint32_t address, const uint8_t* data, uint32_t count)
{
    WriteEnable();
    SendCommand(kPageProgram, address);
    channel_->Write(data, count * 8);
    channel_->Deselect();
    OsSleep(kPageProgramMs);
}

void WinbondFlash::WriteEnable()
{
    channel_->Select();
    channel_->Write(&kWriteEnable, 8);
    channel_->Deselect();
}

void WinbondFlash::SendCommand(uint8_t command, uint32_t address)
{
    const uint8_t bytes[] = {command, static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
                             static_cast<uint8_t>(address)};
    channel_->Select();
    channel_->Write(bytes, sizeof bytes * 8);
}

int32_t CBoardFlash::WriteFlash(PciBridge& bridge, const IoRequest& request)
{
    return Transfer(bridge, request, Direction::Write);
}

int32_t CBoardFlash::ReadFlash(PciBridge& bridge, const IoRequest& request)
{
    return Transfer(bridge, request, Direction::Read);
}

int32_t CBoardFlash::Transfer(PciBridge& bridge, const IoRequest& request, Direction direction)
{
    uint32_t address;
    SpiPins* pins = bridge.GetSpiPins(kFlashPinSet);
    if (!request.Read(address) || !pins)
        return kRefused;

    CGuard guard(mutex_);
    SpiPinsChannel channel(*pins);
    WinbondFlash flash;
    flash.Attach(&channel);
    auto* data = static_cast<uint8_t*>(request.output);
    return ResultOf(direction == Direction::Write ? flash.Write(address, data, request.outputSize)
                                                  : flash.Read(address, data, request.outputSize));
}

} // namespace Framework
