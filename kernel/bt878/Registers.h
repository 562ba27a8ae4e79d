// The registers of the Bt878's video function that the core uses, as byte offsets in BAR 0.
#pragma once

#include "Kernel.h"

namespace Bt878 {

constexpr Register kDeviceStatus{0x000};
constexpr uint32_t kPllLockLost = 0x04; ///< sticky: cleared by writing it as 0
constexpr uint32_t kVideoPresent = 0x80;

constexpr Register kInputFormat{0x004};
constexpr uint32_t kInputMuxShift = 5;
constexpr uint32_t kInputMuxMask = 3 << kInputMuxShift;

constexpr Register kSoftReset{0x07C};

constexpr Register kTimingControl{0x084};
constexpr uint32_t kTimingClockMask = 0x18;
constexpr uint32_t kTimingClockFromPll = 0x08;

constexpr Register kPllFractionLow{0x0F0};
constexpr Register kPllFractionHigh{0x0F4};
constexpr Register kPllInteger{0x0F8};

constexpr Register kInterruptStatus{0x100}; ///< write 1 to clear
constexpr Register kInterruptMask{0x104};
constexpr uint32_t kIrqVsync = 0x2;
constexpr uint32_t kIrqI2CDone = 0x100;
constexpr uint32_t kIrqGpio = 0x200;
constexpr uint32_t kIrqRisc = 0x800;
constexpr uint32_t kIrqBusLatency = 0x1000;
constexpr uint32_t kIrqTargetLatency = 0x2000;
constexpr uint32_t kIrqFifoResync = 0x4000;
constexpr uint32_t kIrqSyncError = 0x80000;
constexpr uint32_t kIrqFifoErrors = kIrqBusLatency | kIrqTargetLatency | kIrqFifoResync;
constexpr uint32_t kIrqErrors = kIrqFifoErrors | kIrqSyncError;
constexpr uint32_t kIrqAll = 0xFFFFFFFF;
constexpr uint32_t kStatusSecondField = 1 << 24;
constexpr uint32_t kStatusI2CAcknowledged = 1 << 25;

constexpr Register kGpioDmaControl{0x10C};
constexpr uint32_t kDmaEnable = 0x3; ///< the FIFO and the RISC engine
constexpr uint32_t kGpioIrqActiveLow = 0x4000;
constexpr uint32_t kGpioIrqOnEdge = 0x8000;

constexpr Register kI2C{0x110};
constexpr uint32_t kI2CAddressShift = 25;
constexpr uint32_t kI2CRead = 1 << 24;
constexpr uint32_t kI2CByte0Shift = 24; ///< the address byte, or the data of a transaction without start
constexpr uint32_t kI2CByte1Shift = 16;
constexpr uint32_t kI2CByte2Shift = 8; ///< also where a byte that was read appears
constexpr uint32_t kI2CHardwareMode = 0x80;
constexpr uint32_t kI2CFastRate = 0x40;
constexpr uint32_t kI2CNoStop = 0x20;
constexpr uint32_t kI2CNoStart = 0x10;
constexpr uint32_t kI2CClockStretching = 0x08;
constexpr uint32_t kI2CThirdByte = 0x04; ///< a write sends byte 2 as well; a read acknowledges its byte
constexpr uint32_t kI2CLinesReleased = 0x03;

constexpr Register kRiscStartAddress{0x114};
constexpr Register kGpioOutputEnable{0x118};
constexpr Register kGpioData{0x200};

// GPIO pins that mean the same on every board that wires them.
constexpr uint32_t kPinIoChangeIdle = 1 << 8;  ///< low while the Jask's PSoC has a change to report
constexpr uint32_t kPinPulseIdle = 1 << 9;     ///< low while a field pulse is latched
constexpr uint32_t kPinPulseEnable = 1 << 10;  ///< low empties that latch
constexpr uint32_t kPinVideoSettled = 1 << 18; ///< low from a change of input until the next transfer

} // namespace Bt878
