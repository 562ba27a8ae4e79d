// The registers of the video-bridge FPGA, in the board's second memory range.
#pragma once

#include "framework/MemoryResource.h"
#include "protocol/VideoBridgeRequests.h"

namespace VideoBridge {

using namespace Framework;
using namespace Protocol::VideoBridge;

/// The board's memory ranges.
enum BarIndex : uint32_t { kBridgeBar, kRegisterBar, kDataBar };

// ---- Interrupts. The pending registers are cleared by writing their bits back. ----

constexpr Register kInterruptEnable{0x00000};
constexpr uint32_t kEnableAcquisitionInterrupts = 0x40000000;
constexpr uint32_t kEnableIoInterrupts = 0x54;

constexpr Register kInterruptStatus{0x01000};
constexpr uint32_t kLocalBusInterrupt[] = {0x1000, 0x2000};
constexpr uint32_t kIoLineInterrupt = 0x4000;
constexpr uint32_t kStopLineInterrupt = 0x8000;
constexpr uint32_t kEndOfFrameInterrupt = 0x10000;
constexpr uint32_t kEndOfBlockInterrupt = 0x20000;
constexpr uint32_t kDecoderInterrupt = 0x40000;
constexpr uint32_t kWriterInterrupt = 0x80000;
constexpr uint32_t kViolationInterrupt = 0x1000000;
constexpr uint32_t kAuxiliaryInterrupt = 0x2000000;

constexpr Register kIoLinesPending{0x00800};
constexpr Register kIoLinesEnabled{0x01800};
constexpr Register kEndOfBlockPending{0x05000};
constexpr Register kEndOfFramePending{0x06000};
constexpr Register kStopLinesPending{0x0E800};
constexpr Register kErrorsPending{0x15000}; ///< one bit for each input, which its two grabbers share
constexpr Register kViolationsPending{0x19000};
constexpr Register kAuxiliaryPending{0x1A000};
constexpr uint32_t kAllPending = 0xFFFFFFFF;

constexpr Register kDecoderControl{0x1E000};
constexpr uint16_t kRunDecoders = 0x1111;

// ---- The descriptor engine ----

constexpr Register kEngineControl{0x02000};
constexpr uint32_t kEngineOn = 0x10000;
constexpr uint32_t kEngineOff = 0x20000;
constexpr Register kIdleChainControl{0x03000};
constexpr Register kDescriptorBase{0x07000};

constexpr uint32_t kDescriptorSlots = 0x200000;
constexpr uint32_t kScratchBytes = 4096;

// ---- Grabbers. Control and command registers hold a two-bit code for each; 0 changes nothing. ----

constexpr uint32_t kCodeRun = 1;
constexpr uint32_t kCodeStop = 2;
constexpr uint32_t kStopAllCodes = 0xAAAAAAAA;

/// Up to 16 grabbers that share their registers.
struct GrabberBank {
    Register control; ///< the DMA: run takes one frame through the chain, stop drops it at once
    Register command; ///< the input: stop lets a running frame end
    Register stopped;
    Register endPending;
    uint32_t firstBit; ///< in the last two
};

constexpr GrabberBank kGrabberBanks[] = {
    {{0x04000}, {0x16000}, {0x17000}, kEndOfFramePending, 0},
    {{0x04800}, {0x16800}, {0x17000}, kEndOfFramePending, 16},
    {{0x04400}, {0x16400}, {0x17400}, kEndOfBlockPending, 0},
};

constexpr Register kFirstDescriptor{0x08000};
constexpr uint32_t kFirstDescriptorStride = 16;
constexpr uint32_t kFirstDescriptorMask = 0x1FFFFFF;

// ---- The writer of on-board memory ----

constexpr Register kWriterControl{0x09000};
constexpr uint32_t kInterruptWhenReady = 1;
constexpr uint32_t kStopInterrupting = 2;
constexpr Register kWriterStatus{0x09800};
constexpr uint32_t kWriterReady = 0x10000;
constexpr Register kWriterAddress{0x0A000};
constexpr Register kWriterLength{0x0B000};
constexpr Register kWriterData{0}; ///< in the data range

// ---- The two local buses (0: video decoders, 1: the PSoC) and the PSoC's programming pins ----

constexpr Register kPeripheralControl{0x10000};
constexpr uint32_t kLocalBusShift[] = {0, 8}; ///< of kInterruptWhenReady and kStopInterrupting
constexpr uint32_t kPsocProgramming = 0x400;
constexpr uint32_t kPsocRunning = 0x800;
constexpr Register kLocalBusStatus{0x11000};
constexpr Register kLocalBusData[] = {{0x12000}, {0x13000}};

constexpr Register kSignature{0x1B000};
constexpr uint32_t kSignatureHigh = 0x55AA;

// ---- The code window ----

constexpr Register kCodeData{0x20000};
constexpr Register kCodeStatus{0x0D000};
constexpr uint32_t kCodeTaken = 1;

// ---- The encoder lanes; 16 bits each ----

constexpr uint32_t kLaneStride = 0x1000;
constexpr Register kLaneCommandPort{0x30EA0};
constexpr Register kLaneStatus{0x30F40};
constexpr uint16_t kLaneBusy = 2;
constexpr Register kLaneData{0x30F60};
constexpr Register kLaneAddress{0x30F80};
constexpr uint16_t kLaneWrite = 0x8000;

} // namespace VideoBridge
