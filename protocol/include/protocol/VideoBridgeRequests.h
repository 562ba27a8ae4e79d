// The requests of the video-bridge boards (Pellian Wardel and Talvo), with their records.
#pragma once

#include "protocol/AcquisitionRequests.h"

constexpr uint32_t IOCTL_TQ_CREATE_BRIDGE_TRANSFER = TQ_IOCTL_CODE(0x816, TQ_METHOD_DIRECT);
/// Input: the encoder lane. The output buffer carries the lines.
constexpr uint32_t IOCTL_TQ_WRITE_COMMAND_LINES = TQ_IOCTL_CODE(0xC19, TQ_METHOD_COPY_IN);
/// Input: the encoder lane. The output buffer carries DeviceRegisterWrite records.
constexpr uint32_t IOCTL_TQ_WRITE_DEVICE_REGISTERS = TQ_IOCTL_CODE(0xC1A, TQ_METHOD_COPY_IN);

static_assert(IOCTL_TQ_CREATE_BRIDGE_TRANSFER == 0x222058 && IOCTL_TQ_WRITE_COMMAND_LINES == 0x223066);

namespace Protocol::VideoBridge {

// PCI device ids
constexpr uint16_t kWardel = 513;
constexpr uint16_t kTalvo = 514;
constexpr uint16_t kWardelRc = 516;
constexpr uint16_t kWardelPcie = 517;
constexpr uint16_t kTalvoPlusPcie = 518;
constexpr uint16_t kWardelRcPcie = 519;

// ---- Grabbers: input r of a board feeds the image grabbers r and r + 16, and on a Talvo r + 32 ----

constexpr uint32_t kInputCount = 16;
constexpr uint32_t kImageGrabberCount = 32;
constexpr uint32_t kLaneCount = 4;

constexpr uint32_t InputOfGrabber(uint32_t grabber)
{
    return grabber % kInputCount;
}

/// Grabbers r and r + 16 form a pair, which shares a scaler.
constexpr uint32_t FirstOfPair(uint32_t grabber)
{
    return grabber & (kImageGrabberCount | (kInputCount - 1));
}

/// The grabber that delivers the stream of an encoder lane.
constexpr uint32_t GrabberOfLane(uint32_t lane)
{
    return kImageGrabberCount + 4 * lane;
}

constexpr uint32_t LaneOfGrabber(uint32_t grabber)
{
    return InputOfGrabber(grabber) / 4;
}

constexpr bool IsBridgeGrabber(uint32_t grabber)
{
    return grabber == GrabberOfLane(LaneOfGrabber(grabber));
}

// ---- Events ----

// The events are Protocol's. The value of a failure (kEventFailure):
constexpr uint32_t kFrameError = 0;
constexpr uint32_t kTimedOut = 1;

// The values of a notice (kEventConnector), with the grabber in value 2.
/// The settings of a grabber's input have changed. It reaches every grabber of that input.
constexpr uint32_t kInputChanged = 3;
/// Replaces the value of an event for a grabber that has no event list, which then goes to all lists.
constexpr uint32_t kUndelivered = 4;

// ---- IOCTL_TQ_ACQUISITION_CONTROL ----

/// Here Stop only frees the surface that is being filled, and Halt ends the run. The index of a grabber's
/// event list is also the id of its cluster.
using Operation = AcquisitionOperation;
using ControlRequest = AcquisitionControlRequest;

constexpr uint32_t kNoTimeout = 0xFFFFFFFF;
constexpr uint32_t kEndless = 0xFFFFFFFF;

// ---- Transfers; the output of both requests is the transfer's index ----

constexpr uint32_t kMaxPlanes = 3;
/// In place of a surface slot: the transfer throws its frames away.
constexpr int32_t kNoSurface = -1;

/// Input of IOCTL_TQ_CREATE_TRANSFER. It ends after the buffer of its last plane.
struct ImageTransferRequest {
    uint32_t reserved0[7];
    uint32_t width;
    uint32_t lineBytes[kMaxPlanes];
    uint32_t headerBytes;
    uint32_t lineCount;
    uint32_t extraLineCount; ///< lines that the board sends after the image
    uint32_t pitchBytes[kMaxPlanes];
    uint32_t pixelSize;
    uint32_t reserved72[2];
    int32_t surfaceSlot;
    uint8_t bottomUp;
    uint8_t reserved85[7];
    uint32_t planeCount;
    uint32_t reserved96[12];
    uint32_t lineDivisors[kMaxPlanes]; ///< a plane keeps every n-th line
    uint32_t planeCodes[kMaxPlanes];   ///< which of the decoder's outputs feeds the plane
    uint32_t reserved168;
    uint32_t buffers[kMaxPlanes];
};
static_assert(offsetof(ImageTransferRequest, surfaceSlot) == 80);
static_assert(offsetof(ImageTransferRequest, lineDivisors) == 144);
static_assert(offsetof(ImageTransferRequest, buffers) == 172 && sizeof(ImageTransferRequest) == 184);

constexpr uint64_t ImageTransferRequestSize(uint32_t planeCount)
{
    return offsetof(ImageTransferRequest, buffers) + uint64_t{4} * (planeCount > 0 ? planeCount : 1);
}

constexpr uint32_t kStreamTransfer = 1;

/// Input of IOCTL_TQ_CREATE_BRIDGE_TRANSFER.
struct BridgeTransferRequest {
    uint32_t sizeBytes;
    uint32_t maxPieceBytes;
    int32_t surfaceSlot;
    uint32_t kind; ///< kStreamTransfer
    uint32_t buffer;
};
static_assert(sizeof(BridgeTransferRequest) == 20);

// ---- Registers and memories ----

constexpr uint32_t kCommandLineBytes = 64;

struct DeviceRegisterWrite {
    uint16_t address;
    uint16_t value;
};
static_assert(sizeof(DeviceRegisterWrite) == 4);

/// The top byte of the address of IOCTL_TQ_READ_REGISTER.
enum class RegisterSpace : uint32_t { Fpga = 0x00, LocalBus0 = 0xF0, LocalBus1 = 0xF1 };

/// The first word of IOCTL_TQ_WRITE_REGISTER_LIST: code words follow, or words for the local bus
/// that bit 0 names. Bits 1 to 3 of a local-bus list's first word are ignored.
constexpr uint32_t kCodeList = 0x0E700000;
constexpr uint32_t kLocalBusList = 0xFFFFFF00;

constexpr uint32_t kEepromBytes = 512;
/// The identity record starts the second half of the EEPROM.
constexpr uint32_t kIdentityOffset = 256;

} // namespace Protocol::VideoBridge
