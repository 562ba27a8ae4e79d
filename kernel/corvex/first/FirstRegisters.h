// The registers of the first-generation Corvex boards: the PLX 9054's local configuration registers
// in the first memory range, the FPGA's in the second, and a window on board memory in the third.
#pragma once

#include "corvex/common/Registers.h"

namespace Corvex::FirstGeneration {

// The bridge.
constexpr Register kBridgeArbitration{0x08};
constexpr Register kBridgeInterrupts{0x68};
constexpr Register kBridgeControl{0x6C};
constexpr Register kDma0Mode{0x80};
constexpr Register kDma0Descriptor{0x90};
constexpr Register kDma1Mode{0x94};
constexpr Register kDma1Descriptor{0xA4};
constexpr Register kDma0Command{0xA8};
constexpr Register kDma1Command{0xA9};
constexpr Register kDmaThreshold{0xB0};

constexpr uint32_t kBoardInterruptActive = 1 << 15;
constexpr uint32_t kDma0InterruptActive = 1 << 21;
constexpr uint32_t kDma0InterruptEnable = 1 << 18;
constexpr uint32_t kBridgeRunning = 0xC0900;
constexpr uint32_t kArbitrationValue = 0x1200000;
constexpr uint32_t kThresholdValue = 0x30030660;
constexpr uint32_t kDma0ModeValue = 0x293C3;
constexpr uint32_t kDma1ModeValue = 0x203C3;

constexpr uint32_t kFpgaDone = 1 << 17;
constexpr uint32_t kEepromClock = 1 << 24;
constexpr uint32_t kEepromSelect = 1 << 25;
constexpr uint32_t kEepromDataIn = 1 << 26;
constexpr uint32_t kEepromDataOut = 1 << 27;
constexpr uint32_t kReload = 1 << 29;
constexpr uint32_t kLocalReset = 1 << 30;
constexpr uint32_t kEepromListen = 1u << 31;
constexpr uint32_t kResetPulse = 0x400C0000;

constexpr uint32_t kDmaEnable = 1 << 0;
constexpr uint32_t kDmaStart = 1 << 1;
constexpr uint32_t kDmaAbort = 1 << 2;
constexpr uint32_t kDmaClearInterrupt = 1 << 3;
constexpr uint32_t kDmaDone = 1 << 4;
constexpr uint32_t kPciSpace = 1;
constexpr uint32_t kEndOfChain = 2;

// The FPGA.
constexpr Register kSerialInterruptControl{0x1000};
constexpr Register kLineTail{0x4400}; ///< of grabber g at + 0x1000 g
constexpr Register kWriteEngineInterrupt{0x9000};
constexpr Register kWriteEngineStatus{0x9800};
constexpr Register kWriteEngineAddress{0xA000};
constexpr Register kWriteEngineCount{0xB000};
constexpr Register kBitstreamPort{0x1B000};
constexpr Register kRegisterList{0x20000};
constexpr Register kWriteEngineData{0x0}; ///< the write engine's data port, in the third range

constexpr uint32_t kWriteEngineReady = 1;
constexpr uint32_t kWriteEngineInterruptBit = 1 << 19;
constexpr uint32_t kUartInterrupt[] = {1 << 20, 1 << 21};
constexpr uint32_t kSpiIdleInterrupt[] = {1 << 22, 1 << 23};
constexpr uint32_t kUartSeen[] = {0x80000000, 0x20000000};
constexpr uint32_t kLineTailMask = 0x3FFF;
constexpr uint32_t kCounterNoLines = 0xFFFF;
constexpr uint32_t kRegisterBytes = 0x40000;

// Descriptors.
constexpr uint32_t kLocalToBus = 8;
constexpr uint32_t kChainEnd = 0x4000000C; ///< back to the idle descriptor
constexpr uint32_t kIdleLink = 0x40000008;
constexpr uint32_t kIdleSource = 0x40000010;
constexpr uint32_t kLineEndShift = 26;
constexpr uint32_t kBankBoundary = 1 << 26;
constexpr uint32_t kStreamDiscard = 1 << 26;
constexpr uint32_t kStreamLineEnd = 1 << 27;
constexpr uint32_t kTintaraSource = 0x40123450;

constexpr uint32_t DescriptorAddress(uint32_t index)
{
    return kBoardMemoryBase + 16 * index;
}

} // namespace Corvex::FirstGeneration
