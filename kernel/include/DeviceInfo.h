#pragma once

#include <stddef.h>
#include <stdint.h>

/// The glue's handle on a PCI function.
struct OsPciDevice;

struct t_DeviceBar {
    uint64_t physicalAddress;
    uint32_t lengthBytes;
    uint32_t padding;
};

/// One PCI function, as the glue describes it to tq_add_device.
struct t_DeviceInfo {
    alignas(8) OsPciDevice* pciDevice;
    alignas(8) uint32_t busNumber;
    uint32_t slotNumber;
    uint16_t deviceId;
    uint16_t vendorId;
    uint16_t subsystemId;
    uint16_t subsystemVendorId;
    t_DeviceBar bars[12];
    uint32_t barCount;
    uint32_t interruptLine;
    uint8_t hasInterrupt;
    uint8_t padding[7];
};
static_assert(sizeof(t_DeviceInfo) == 232);
static_assert(offsetof(t_DeviceInfo, busNumber) == 8 && offsetof(t_DeviceInfo, bars) == 24);
static_assert(offsetof(t_DeviceInfo, barCount) == 216 && offsetof(t_DeviceInfo, hasInterrupt) == 224);
