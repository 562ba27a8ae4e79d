// The local configuration registers of the PLX PCI 9656 and 9054.
#pragma once

#include "framework/MemoryResource.h"

namespace Framework::Plx {

constexpr Register kArbitration{0x08};
constexpr uint32_t kArbitrationSetting = 0x01200000;

constexpr Register kRegionDescriptor{0x18};
constexpr uint32_t kLocalReadyEnable = 1 << 6;

constexpr Register kInterruptControl{0x68};
constexpr uint32_t kPciInterruptEnable = 1 << 8;
constexpr uint32_t kLocalInterruptEnable = 1 << 11;
constexpr uint32_t kLocalInterruptActive = 1 << 15;
constexpr uint32_t kDmaInterruptEnable[] = {1 << 18, 1 << 19};
constexpr uint32_t kDmaInterruptActive[] = {1 << 21, 1 << 22};

constexpr Register kControl{0x6C};
constexpr uint32_t kUserInput = 1 << 17;
constexpr uint32_t kUserPinSelect = 3 << 18;
constexpr uint32_t kSerialClock = 1 << 24;
constexpr uint32_t kChipSelect = 1 << 25;
constexpr uint32_t kDataIn = 1 << 26;
constexpr uint32_t kDataOut = 1 << 27;
constexpr uint32_t kReloadConfiguration = 1 << 29;
constexpr uint32_t kSoftwareReset = 1 << 30;
constexpr uint32_t kDataOutEnable = 1u << 31;

constexpr Register kDmaMode[] = {{0x80}, {0x94}};
constexpr uint32_t kModeChained = 0x000203C3;
constexpr uint32_t kModeOnDemand = 0x00009000;
constexpr uint32_t kModeDualAddress = 1 << 18;

constexpr Register kDmaPciAddress[] = {{0x84}, {0x98}};
constexpr Register kDmaLocalAddress[] = {{0x88}, {0x9C}};
constexpr Register kDmaSize[] = {{0x8C}, {0xA0}};

constexpr Register kDmaDescriptor[] = {{0x90}, {0xA4}};
constexpr uint32_t kDescriptorInHostMemory = 1 << 0;
constexpr uint32_t kEndOfChain = 1 << 1;
constexpr uint32_t kInterruptAfterDescriptor = 1 << 2;
constexpr uint32_t kToHost = 1 << 3;

constexpr Register kDmaCommand[] = {{0xA8}, {0xA9}}; ///< 8 bits each
constexpr uint8_t kDmaEnable = 1 << 0;
constexpr uint8_t kDmaStart = 1 << 1;
constexpr uint8_t kDmaAbort = 1 << 2;
constexpr uint8_t kDmaClearInterrupt = 1 << 3;
constexpr uint8_t kDmaDone = 1 << 4;

constexpr Register kDmaThresholds{0xB0};

} // namespace Framework::Plx
