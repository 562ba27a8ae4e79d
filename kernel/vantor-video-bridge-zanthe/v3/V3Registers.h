// The registers of the Vantor V3 FPGA, in the board's second memory range. Those of a DMA engine repeat
// at kEngineStride for the Orvane's second engine.
#pragma once

#include "framework/MemoryResource.h"
#include "protocol/V3Requests.h"

namespace V3 {

using namespace Framework;
using namespace Protocol::V3;

enum BarIndex : uint32_t { kBridgeBar, kRegisterBar, kFifoBar };

constexpr uint32_t kEngineStride = 0x40000;
constexpr uint32_t kFifoStride = 0x20000;
constexpr uint32_t kMaxEngines = 2;
constexpr uint32_t kChannelCount = 13;

constexpr Register AtEngine(Register reg, uint32_t engine)
{
    return Register{reg.offset + engine * kEngineStride};
}

// ---- Board control ----

constexpr Register kBoardControl{0x00000};
constexpr uint32_t kFpgaOperational = 0x40000000;
constexpr uint32_t kLoadedStatus[] = {0x40040, 0x1001};
constexpr uint32_t kMbcDoneStatus[] = {0x80080, 0x1001};
constexpr uint32_t kMbcFailedStatus[] = {0x40040, 0x2002};
constexpr uint32_t kCleanupStatus = 0x82082;

// ---- Interrupts ----

constexpr Register kInterruptStatus{0x03000};
constexpr uint32_t kChannelEventInterrupt[] = {1u << 0, 1u << 8};
constexpr uint32_t kSerialInterrupt[] = {1u << 12, 1u << 13};
constexpr uint32_t kL2fInterrupt = 1u << 19;
constexpr uint32_t kCommandInterrupt = 1u << 21;
constexpr uint32_t kLocalBusInterrupt[] = {1u << 24, 1u << 25};

// ---- DMA ----

constexpr Register kTransferControl{0x02000};
constexpr uint32_t kTransferStart = 1;
constexpr uint32_t kTransferStop = 2;
constexpr uint32_t kEngineRunning = 0x400000;
constexpr uint32_t kStopAllTransfers = 0x22AAAAA;
/// Each channel's two bits in the transfer control register, which take kTransferStart or kTransferStop.
constexpr Field kTransferField[kChannelCount] = {
    {kTransferControl, 8, 2},  {kTransferControl, 18, 2}, {kTransferControl, 8, 2},
    {kTransferControl, 18, 2}, {kTransferControl, 4, 2},  {kTransferControl, 14, 2},
    {kTransferControl, 2, 2},  {kTransferControl, 12, 2}, {kTransferControl, 24, 2},
    {kTransferControl, 20, 2}, {kTransferControl, 10, 2}, {kTransferControl, 0, 2},
    {kTransferControl, 0, 2}};
/// Bits of the completion latch, where the channel's field starts; only channels 0 to 3 complete.
constexpr uint32_t CompletionBit(uint32_t channel)
{
    return channel < 4 ? 1u << kTransferField[channel].shift : 0;
}

constexpr Register kDescriptorPointer{0x04000}; ///< by channel
constexpr uint32_t kLocalAddressMask = 0xFFFFFF;
constexpr Register kEngineDescriptorBase{0x07000};
constexpr Register kChannelArm{0x1E000};    ///< by channel
constexpr Register kChannelEvents{0x1C000}; ///< by channel
constexpr uint32_t kEventAcknowledgeMask = 0xFF;
constexpr Register kAcquisitionEnable{0x11000};
constexpr uint32_t kEnableChannel = 1;
constexpr uint32_t kDisableChannel = 2;

// Bits of the channel event register.
constexpr uint32_t kEventSequenceEnd = 0x0001;
constexpr uint32_t kEventEndOfFrame = 0x0002;
constexpr uint32_t kEventFrameStart = 0x0004;
constexpr uint32_t kEventSequenceStart = 0x0008;
constexpr uint32_t kEventAcquisitionStart = 0x0020;
constexpr uint32_t kEventNotice = 0x0040;
constexpr uint32_t kEventSkip = 0x0100;
constexpr uint32_t kEventLastFrame = 0x8000;

// ---- L2F path into on-board memory ----

constexpr Register kL2fControl{0x09000};
constexpr uint32_t kL2fArm = 1;
constexpr uint32_t kL2fDisarm = 0;
constexpr Register kL2fReady{0x09800};
constexpr Register kL2fTarget{0x0A000};
constexpr Register kL2fLength{0x0B000};
constexpr Register kFifoData{0x00000}; ///< in the FIFO range
constexpr uint32_t kMaxL2fPieceBytes = 0xFFFF;
constexpr uint32_t kL2fPieceBytes = 0xFFFC;

// ---- Board commands and the PSoC ----

constexpr Register kCommandControl{0x15000};
constexpr uint32_t kCommandRequest = 0x100;
constexpr uint32_t kCommandAcknowledge = 0x200;
constexpr uint32_t kPsocProgramming = 0x400;
constexpr uint32_t kPsocRunning = 0x800;
constexpr Register kCommandStatus{0x15800};
constexpr uint32_t kCommandEvent = 0x100;
constexpr Register kCommandData{0x16000};
constexpr uint32_t kReadPsocVersion = 0xC1020000;

// ---- Local bus ----

constexpr Register kLocalBusTest{0x17000};
constexpr Register kLocalBusReset[] = {{0x19000}, {0x1A000}};
constexpr uint32_t kLocalBusResetOff = 0xFFFFFFFE;

// ---- Code windows ----

constexpr Register kCodeData[] = {{0x20000}, {0x60000}};
constexpr Register kCodeStatus[] = {{0x08000}, {0x48000}};

// ---- Descriptors ----

constexpr uint32_t kEngineBase[kMaxEngines] = {0x40000000, 0x60000000};
constexpr uint32_t kToHost = 8;
constexpr uint32_t kEndOfTransfer = 0x0C;
constexpr uint32_t kLastPieceFlag = 0x08000000;
constexpr uint32_t kNoStoreFlag = 0x0C000000;
constexpr uint32_t kStatusFlag = 0x09000000;
constexpr uint32_t kStatusLocalWord = 0x0FFFFFF0;
constexpr uint32_t kIdleLocalWord = 0x10;
constexpr uint32_t kIdleLength = 16;
constexpr uint32_t kCommonBufferBytes = 4096;

constexpr uint32_t kSerialPortCount = 4;

} // namespace V3
