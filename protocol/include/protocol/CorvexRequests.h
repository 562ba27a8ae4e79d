// The records of the Corvex 2G and 3G boards' acquisition requests.
#pragma once

#include "protocol/GenericRequests.h"

constexpr uint32_t IOCTL_TQ_CREATE_TRANSFER_ALIAS = TQ_IOCTL_CODE(0xC01, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_GET_GRABBER_STATE = TQ_IOCTL_CODE(0x81C, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_READ_RATE = TQ_IOCTL_CODE(0xC14, TQ_METHOD_DIRECT);

namespace Protocol::Corvex {

constexpr uint16_t kVendorId = 0x1A6E;
// Device ids of the simulated boards.
constexpr uint16_t kCfaPcie = 0x2001;
constexpr uint16_t kQuillo = 0x2002;
constexpr uint16_t kFenn = 0x3001;
constexpr uint16_t kTolvane = 0x3002;
constexpr uint16_t kOsker = 0x3003;
constexpr uint16_t kVandel = 0x3004;
constexpr uint16_t kSubsystemId = 1;

constexpr uint32_t kMaxPlanes = 4;
constexpr uint32_t kMaxRegions = 64;
constexpr uint32_t kBufferStateCount = 4096;

/// One region of an image, in image order. Arrays run over the planes.
struct TransferRegion {
    uint32_t cameraLineBytes[kMaxPlanes]; ///< what the camera sends of each line
    uint32_t imageLines;                  ///< of the whole image
    uint32_t storedBytes[kMaxPlanes];     ///< of each line
    uint32_t regionLines;
    uint32_t leadBytes[kMaxPlanes]; ///< thrown away before the stored part of each line
    uint32_t linesBefore;           ///< of the image, thrown away
    uint32_t bufferOffset[kMaxPlanes];
    uint32_t firstLine; ///< added to each region line before it is multiplied by the pitch
};
static_assert(sizeof(TransferRegion) == 80);

enum class LineOrder : uint32_t { Normal = 0, TwoFields = 1, FromBothEnds = 2 };

/// Input of IOCTL_TQ_CREATE_TRANSFER, which may end after the buffer of its last plane.
struct TransferRequest {
    int32_t bufferState; ///< -1: the image is thrown away
    uint32_t grabber;
    uint32_t planeCount;
    uint32_t regionCount;
    TransferRegion regions[kMaxRegions];
    uint32_t pitchBytes[kMaxPlanes];
    LineOrder lineOrder;
    uint32_t bottomUp;
    uint32_t buffers[kMaxPlanes];
};
static_assert(sizeof(TransferRequest) == 5176 && offsetof(TransferRequest, pitchBytes) == 5136 &&
              offsetof(TransferRequest, buffers) == 5160);

constexpr uint32_t kTransferRequestHead = offsetof(TransferRequest, buffers);
constexpr uint32_t kMinTransferRequestBytes = kTransferRequestHead + 4;

/// Input of IOCTL_TQ_SELECT_TRANSFER_ROUTINE.
struct TransferRoutineRequest {
    uint32_t useHostMemory;
    uint32_t imageBytes;
    uint32_t extraDescriptors;
};
static_assert(sizeof(TransferRoutineRequest) == 12);

enum class Acquisition : uint32_t {
    Start = 0,
    Stop = 1,
    ConnectLine = 2,    ///< on the 3G: enable the grabber's interrupt
    DisconnectLine = 3, ///< on the 3G: disable it
    SetEventList = 6,
};

/// Input of IOCTL_TQ_ACQUISITION_CONTROL; a start adds `count` transfer indexes.
struct AcquisitionRequest {
    Acquisition operation;
    uint32_t grabber;
    int32_t eventList;
    uint32_t startPosition;
    int32_t defaultTransfer;
    uint32_t acquisitionId;
    uint32_t modeFlags;
    int32_t timeoutMs; ///< -1: none
    uint32_t startIndex;
    uint32_t hardwareLine;
    uint32_t count;
    uint32_t unread44;
    int32_t queueDepth; ///< 3G only
};
static_assert(sizeof(AcquisitionRequest) == 52);

constexpr uint32_t kMinAcquisitionRequestBytes = 56;

/// Bits of the mode flags of a grabber.
enum ModeFlag : uint32_t {
    kReleaseByConsumer2 = 1 << 0,
    kReleaseByConsumer1 = 1 << 1,
    kConsumer2Drops = 1 << 2,
    kConsumer1Drops = 1 << 3,
    kOverwriteOldest = 1 << 4,
    kOverwriteNeedsTwo = 1 << 5,
    kDropFaultyFrames = 1 << 6,
};

/// The list kinds of IOCTL_TQ_WRITE_REGISTER_LIST.
constexpr uint32_t kMailboxListFirst = 0xFFFFFF00;
constexpr uint32_t kMailboxListLast = 0xFFFFFF0F;
constexpr uint32_t kCodeList = 0x0E700000;

/// The top byte of an IOCTL_TQ_READ_REGISTER address.
constexpr uint32_t kRegistersSpace = 0x00;
constexpr uint32_t kBridgeSpace = 0x01;
constexpr uint32_t kMailboxSpace = 0xF1;

constexpr uint32_t kIdentityBytes = 512;

// What the boards' firmware files tell the cores about the FPGA.
constexpr uint32_t kSignatureOffset = 0x1B000; ///< where a configured FPGA shows its signature
constexpr uint32_t kSignature = 0xC0DE;
constexpr uint32_t kConfigurationPort = 0x18000; ///< where the PLX boards take their bitstream
constexpr uint16_t kPsocVersion = 0x0207;
/// The mailbox word that asks the PSoC for its version.
constexpr uint32_t kReadPsocVersion = 0xC1020000;

} // namespace Protocol::Corvex
