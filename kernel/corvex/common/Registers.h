// The FPGA registers of the Corvex 2G and 3G boards, in their second memory range.
#pragma once

#include "framework/MemoryResource.h"

namespace Corvex {

using Framework::Field;
using Framework::Register;

/// Where the board's own memory starts in its address space.
constexpr uint32_t kBoardMemoryBase = 0x40000000;

constexpr Register kBoardCommand{0x0000};
constexpr Register kTransferControl{0x2000};
constexpr Register kInterruptStatus{0x3000};
constexpr Register kFirstDescriptor{0x4000}; ///< of grabber g at + 0x1000 g
constexpr Register kSecondStart{0x4800};
constexpr Register kDescriptorBase{0x7000};
constexpr Register kMailboxControl{0xC000};
constexpr Register kMailboxStatus{0xC800};
constexpr Register kMailboxData{0xD000};
constexpr Register kLineControl{0x11000};
constexpr Register kGrabberStatus{0x12000};
constexpr Register kColourValues{0x13000}; ///< value i at + 0x800 i; 2G only
constexpr Register kSerialCommand[] = {{0x16000}, {0x14000}};
constexpr Register kLineEvents{0x19000};      ///< a byte of events for each hardware line
constexpr Register kAuxiliaryEvents{0x1A000}; ///< the second event register, of no line
constexpr Register kFrameWord{0x1C000};       ///< of grabber g at + 0x1000 g; 2G only
constexpr Register kCompletionBytes{0xE000};  ///< of grabber g at + 0x1000 g; 3G only
constexpr Register kCompletionWord{0xE800};
constexpr Register kGrabberCounter{0x1E000};
constexpr Register kCodeData{0x20000};
constexpr Register kCodeStatus{0x10000};
constexpr uint32_t kGrabberStride = 0x1000;

// Board commands.
constexpr uint32_t kFpgaReset = 0x40000000;
constexpr uint32_t kFpgaRun = 0x1001;
constexpr uint32_t kFpgaHalt = 0x82082;
constexpr uint32_t kPrepareReset = 0x80000000;

// The transfer control register holds a field of ten bits for each grabber: kGrabberControl.At(g).
constexpr Field kGrabberControl{kTransferControl, 0, 10};
constexpr uint32_t kStartBusy = 0x100;
constexpr uint32_t kAbortBit = 0x200;
constexpr uint32_t kEngineEnable = 0x400000;
constexpr uint32_t kEngineRearm = 0x1000000;
constexpr uint32_t kAbortBoth = kGrabberControl.At(0)(kAbortBit) | kGrabberControl.At(1)(kAbortBit);
static_assert(kAbortBoth == 0x80200);

// The line event register, a byte for each hardware line: kLineEventByte.At(line).
constexpr Field kLineEventByte{kLineEvents, 0, 8};
constexpr uint32_t kLineStatusChange = 1 << 5;
constexpr uint32_t kLineTriggerViolation = 1 << 6;

// Interrupt status.
constexpr uint32_t kGrabberEvents = 0xFFFF;
constexpr uint32_t kGrabberEvents3G = 0x3FFFF;
constexpr uint32_t kL2fInterrupt = 1 << 19;
constexpr uint32_t kSerialInterrupt[] = {1 << 20, 1 << 22};
constexpr uint32_t kMailboxInterrupt = 1 << 21;
constexpr uint32_t kLineEventsInterrupt = 1 << 24;
constexpr uint32_t kAuxiliaryEventsInterrupt = 1 << 25;

// Grabber status bits, one byte for each hardware line.
constexpr uint32_t kSequenceEnd = 1 << 0;
constexpr uint32_t kFrameEnd = 1 << 2;
constexpr uint32_t kFrameStart = 1 << 3;
constexpr uint32_t kArmed = 1 << 5;
constexpr uint32_t kGrabberFailed = 1 << 6; ///< the board has given up on the acquisition
constexpr uint32_t kActivityEnd = 1 << 7;   ///< the grabber has nothing left to acquire
constexpr uint32_t kTransfersNeedReadBack = 0x202;

// The frame word.
constexpr uint32_t kFrameWasLast = 1 << 15;
constexpr uint32_t kCounterValid = 1 << 14;
constexpr uint32_t kNoRestart = 1 << 13;
constexpr uint32_t kFrameFaulty = 1 << 12; ///< a frame that may be dropped as faulty

// The mailbox.
constexpr uint32_t kMailboxSend = 0x100;
constexpr uint32_t kMailboxAcknowledge = 0x200;
constexpr uint32_t kMailboxReady = 0x100;

// PSoC control.
constexpr uint32_t kPsocRun = 0x800;
constexpr uint32_t kPsocProgram = 0x400;
constexpr uint32_t kReadPsocVersion = 0xC1020000;
constexpr uint32_t kSerialInterruptAcknowledge = 1;

} // namespace Corvex
