// The registers of a Zanthe board: its PCI bridge in the first memory range, its FPGA in the second.
#pragma once

#include "framework/MemoryResource.h"
#include "framework/PlxRegisters.h"

namespace Zanthe {

using namespace Framework;

enum BarIndex : uint32_t { kBridgeBar, kRegisterBar, kDataBar };

constexpr uint32_t kGrabberCount = 3;
constexpr uint32_t kConnectorCount = 4; ///< what the connector and source tables hold
constexpr uint32_t kSourceCount = 4;

// ---- The bridge, beyond what Plx9656 names ----

constexpr uint32_t kDmaTransferMode = 0x293C3;
constexpr uint32_t kInterruptsOn = Plx::kPciInterruptEnable | Plx::kLocalInterruptEnable;
constexpr uint32_t kResetAsserted = 0x400C0000;
constexpr uint32_t kResetBits = Plx::kSoftwareReset | Plx::kReloadConfiguration;
constexpr uint32_t kFpgaNotConfigured = Plx::kUserInput;
constexpr uint32_t kThresholdSetting = 0x660;

// ---- The FPGA ----

constexpr Register kBoardControl{0x00000};
constexpr uint32_t kBoardStarting = 0x40000000;
constexpr uint32_t kBoardRunning = 0x1001001;
constexpr uint32_t kBoardStopped = 0x22082082;
constexpr Register kSecondControl{0x01000};
constexpr uint32_t kSecondControlAcknowledge = 0x80000000;
constexpr uint32_t kConnectorShift = 6; ///< bits of one connector in the two control registers
constexpr uint32_t kConnectCode = 0x14;
constexpr uint32_t kDisconnectCode = 0x28;

constexpr Register kTransferControl{0x02000};
constexpr uint32_t kGrabberShift = 6; ///< bits of one grabber
constexpr uint32_t kRunBit = 0x10;
constexpr uint32_t kStopBit = 0x20;
constexpr uint32_t kRunAndStop = kRunBit | kStopBit;
constexpr uint32_t kEngineFirstStart = 0x400000;
constexpr uint32_t kEngineRestart = 0x1000000;
constexpr uint32_t kAllStopped = 0x20820;

constexpr Register kInterruptStatus{0x03000};
constexpr uint32_t kConnectorInterrupt[] = {0x11, 0x22, 0x44};
constexpr uint32_t kAnyConnectorInterrupt = 0x77;
constexpr uint32_t kSecondControlInterrupt = 0x100000;
constexpr uint32_t kSerialMemoryInterrupt = 0x400000;
constexpr uint32_t kWriterInterrupt = 0x1000;
constexpr uint32_t kStatusInterrupt = 0x2000000;

constexpr Register kFirstDescriptor{0x04000};
constexpr uint32_t kFirstDescriptorStride = 0x1000;
constexpr Register kDescriptorStart{0x07000};

constexpr Register kWriterControl{0x09000};
constexpr uint32_t kWriterReady = 1;
constexpr uint32_t kWriterArm = 1;
constexpr uint32_t kWriterAcknowledge = 0;
constexpr Register kWriterAddress{0x0A000};
constexpr Register kWriterLength{0x0B000};
constexpr Register kWriterData{0}; ///< in the data range

constexpr Register kSerialMemoryControl{0x16000};
constexpr uint32_t kSerialMemoryReady = 1;
constexpr uint32_t kSerialMemoryArm = 1;
constexpr Register kSerialMemoryData{0x17000};

constexpr Register kStatus{0x1A000};
constexpr uint32_t kStatusClearAll = 0xFFFFFFFE;
constexpr uint32_t kStatusEnable = 1;
constexpr uint32_t kFirstTimingBit = 12;  ///< bits 12-14: connectors 0-2
constexpr uint32_t kFirstStoppedBit = 16; ///< bits 16-18: the board stopped that connector's grabber

constexpr Register kConfigurationPort{0x1B000}; ///< 8 bits
constexpr Register kConnectorStatus[] = {{0x1C000}, {0x1D000}, {0x1E000}};
constexpr Register kCodeWindow{0x20000};

// ---- Connector status bits ----

constexpr uint32_t kWakeGrabber = 0x10000;
constexpr uint32_t kEndOfFrame = 1u << 30;
constexpr uint32_t kLastFrame = 1u << 25;
constexpr uint32_t kEndOfAcquisition = 1u << 31;
constexpr uint32_t kTrigger = 1u << 2;
constexpr uint32_t kStartOfFrame = 1u << 3;
constexpr uint32_t kExtraStart = 1u << 4;

// ---- On-board memory ----

constexpr uint32_t kDescriptorBase = 0x40004000;
constexpr uint32_t kDescriptorSlots = 261120;
constexpr uint32_t kEndLink = kDescriptorBase | 0xC;
constexpr uint32_t kScratchBytes = 4096;
constexpr uint32_t kLargePieceBytes = 16384;
constexpr uint32_t kRegisterWindowEnd = 0x40000;
constexpr uint32_t kDataWindowEnd = 0x40040000;

constexpr uint32_t kEepromBytes = 256;
constexpr uint32_t kSerialMemoryBytes = 2048;

} // namespace Zanthe
