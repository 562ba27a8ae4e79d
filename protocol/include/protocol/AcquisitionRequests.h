// The acquisition records as the common board base sends them.
#pragma once

#include "protocol/GenericRequests.h"

namespace Protocol {

enum class AcquisitionOperation : uint32_t {
    Start = 0,
    Stop = 1,
    TieTimingUnit = 2,
    UntieTimingUnit = 3,
    WaitForGrabber = 5,
    SetEventList = 6,
    Halt = 7,
};

/// Input of IOCTL_TQ_ACQUISITION_CONTROL. A start grows with its transfers.
struct AcquisitionControlRequest {
    AcquisitionOperation operation;
    uint32_t grabber;
    uint32_t eventList;
    uint32_t startPosition;
    uint32_t fallbackTransfer; ///< the transfer without a surface
    uint32_t channelIndex;
    uint32_t clusterFlags;
    uint32_t timeoutMs;
    uint32_t digitiserUnit;
    uint32_t timingUnit;
    uint32_t transferCount;
    uint32_t grabCount;
    uint32_t reserved48;
    uint32_t transfers[1];
};
static_assert(sizeof(AcquisitionControlRequest) == 56 &&
              offsetof(AcquisitionControlRequest, transfers) == 52);

/// Input of IOCTL_TQ_CREATE_TRANSFER. It ends after the buffer of its last plane, or of its first.
struct CreateTransferRequest {
    uint32_t reserved0[7];
    uint32_t width;
    uint32_t reserved32[4];
    uint32_t height;
    uint32_t reserved52;
    uint32_t pitchBytes;
    uint32_t reserved60[2];
    uint32_t pixelSize;
    uint32_t reserved72;
    uint32_t imageBufferLocation;
    int32_t surfaceSlot; ///< -1: the frames go nowhere
    uint32_t bottomUp;
    uint32_t reserved88;
    uint32_t planeCount;
    uint32_t reserved96[19];
    uint32_t buffers[4];
};
static_assert(offsetof(CreateTransferRequest, surfaceSlot) == 80);
static_assert(offsetof(CreateTransferRequest, buffers) == 172);

} // namespace Protocol
