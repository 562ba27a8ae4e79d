// The requests of the Vantor Prell, Corrin and Orvane boards that no other family sends this way.
#pragma once

#include "protocol/GenericRequests.h"

namespace Protocol::V3 {

constexpr uint32_t IOCTL_TQ_CREATE_TRANSFER_V3 = TQ_IOCTL_CODE(0xC01, TQ_METHOD_DIRECT);

/// The vendor of every V3 board; their device ids are in their records (V3Boards.h).
constexpr uint16_t kVendorId = 0x1A6E;

/// Word 0 of IOCTL_TQ_WRITE_REGISTER_LIST that sends the rest as board commands.
constexpr uint32_t kBoardCommandList = 0xFFFFFF01;
/// The ids of the two code writers.
constexpr uint32_t kCodeWriterIds[] = {0xE700000, 0xE700001};

/// Sizes of the status record that ends each frame, by kind.
enum class StatusKind : uint32_t { Small = 1, Large = 2, Small3 = 3, Medium = 4, Large6 = 6 };

/// Input of IOCTL_TQ_CREATE_TRANSFER on these boards. At least 176 bytes, and 172 + 4 x planes.
struct TransferRequest {
    uint32_t reserved0[7];
    uint32_t widthPixels; ///< 28
    uint32_t lineBytes;   ///< 32
    uint32_t reserved36[2];
    uint32_t headerBytes; ///< 44: header, or the extra bytes of each line without a surface
    uint32_t lineCount;   ///< 48
    uint32_t reserved52;
    uint32_t pitchBytes; ///< 56
    uint32_t reserved60[2];
    uint32_t statusKind; ///< 68
    uint32_t reserved72[2];
    int32_t surfaceSlot; ///< 80: -1 for a transfer that throws its frames away
    uint8_t bottomUp;    ///< 84
    uint8_t reserved85[7];
    uint32_t planeCount; ///< 92
    uint32_t reserved96[4];
    uint32_t firstLineOffset; ///< 112
    uint32_t reserved116[14];
    uint32_t buffers[4]; ///< 172: one for each plane; the request ends after the last
};
static_assert(offsetof(TransferRequest, lineBytes) == 32 && offsetof(TransferRequest, statusKind) == 68);
static_assert(offsetof(TransferRequest, surfaceSlot) == 80 && offsetof(TransferRequest, planeCount) == 92);
static_assert(offsetof(TransferRequest, firstLineOffset) == 112 && offsetof(TransferRequest, buffers) == 172);
constexpr uint32_t kMinTransferRequestBytes = 176;

/// Input of IOCTL_TQ_ACQUISITION_CONTROL on these boards.
struct ControlRequest {
    uint32_t operation; ///< 0 start, 1 stop, 6 attach an event list
    uint32_t channel;
    uint32_t eventList;
    uint32_t firstSlot;
    uint32_t fallbackTransfer;
    uint32_t channelInstance;
    uint32_t clusterFlags;
    uint32_t timeoutMs;
    uint32_t reserved32[2];
    uint32_t transferCount;
    uint32_t grabCount;
    uint32_t reserved48;
    uint32_t transfers[1];
};
static_assert(sizeof(ControlRequest) == 56 && offsetof(ControlRequest, transfers) == 52);

enum ControlOperation : uint32_t { kStartChannel = 0, kStopChannel = 1, kAttachEventList = 6 };

} // namespace Protocol::V3
