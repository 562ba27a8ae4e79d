// The records of the first-generation Corvex boards: the Corvex Tarn, the Corvex Dravo and the
// Rapidko Tintara. Their other requests are those of the later Corvex boards.
#pragma once

#include "protocol/CorvexRequests.h"

constexpr uint32_t IOCTL_TQ_CREATE_WINDOW_TRANSFER = TQ_IOCTL_CODE(0x81A, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_SET_BOARD_FLAG = TQ_IOCTL_CODE(0xC13, TQ_METHOD_DIRECT);

namespace Protocol::FirstCorvex {

// Device ids; the vendor is that of the later boards.
constexpr uint16_t kTarn = 0x0301;
constexpr uint16_t kTarnCpci = 0x0302;
constexpr uint16_t kDravo = 0x0301;
constexpr uint16_t kDravo2 = 0x0300;
constexpr uint16_t kDravo2Cpci = 0x0303;
constexpr uint16_t kTintara = 0x0305;
constexpr uint16_t kTintaraCpci = 0x0304;

constexpr uint32_t kIdentityBytes = 256;
constexpr uint32_t kBoardMemoryBase = 0x40000000;
constexpr uint32_t kTintaraSource = 0x40123450; ///< where the Tintara's stream appears on the local bus

/// Input of IOCTL_TQ_CREATE_TRANSFER: one image program. The record may end after the buffer of its
/// last plane; fields not named are not read.
struct ImageProgramRequest {
    uint32_t unused0[6];
    uint32_t secondHalf;  ///< 24: a host-stored program takes the second half of the range
    uint32_t widthPixels; ///< 28: W, pixels of each line to store
    uint32_t unused1[4];
    uint32_t heightLines; ///< 48: H, lines to store
    uint32_t unused2;
    uint32_t pitchBytes; ///< 56: P, of the buffer
    uint32_t unused3[2];
    uint32_t pixelBytes;  ///< 68: B, all planes together
    uint32_t blockBytes;  ///< 72: K, a piece never crosses a multiple of it within a line
    uint32_t frameOffset; ///< 76: O, of the frame on the board
    int32_t bufferState;  ///< 80: -1, the frame is thrown away
    uint8_t bottomUp;     ///< 84
    uint8_t unused4[3];
    uint8_t twoFields; ///< 88
    uint8_t unused5[3];
    uint32_t planeCount;       ///< 92: n
    uint32_t boardPitchPixels; ///< 96: L
    uint32_t boardLines;       ///< 100: N
    uint32_t leadPixels;       ///< 104: D
    uint32_t firstLine;        ///< 108: F
    uint32_t bufferOffset;     ///< 112: S
    uint32_t segmentPixels;    ///< 116: c, Tintara only
    uint32_t groupLines;       ///< 120: o
    uint32_t segments;         ///< 124: a
    uint32_t groups;           ///< 128: b
    uint32_t unused6[10];
    uint32_t buffers[4]; ///< 172: of each plane
};
static_assert(sizeof(ImageProgramRequest) == 188 && offsetof(ImageProgramRequest, secondHalf) == 24 &&
              offsetof(ImageProgramRequest, heightLines) == 48 &&
              offsetof(ImageProgramRequest, pitchBytes) == 56 &&
              offsetof(ImageProgramRequest, pixelBytes) == 68 &&
              offsetof(ImageProgramRequest, bufferState) == 80 &&
              offsetof(ImageProgramRequest, twoFields) == 88 &&
              offsetof(ImageProgramRequest, planeCount) == 92 &&
              offsetof(ImageProgramRequest, bufferOffset) == 112 &&
              offsetof(ImageProgramRequest, groups) == 128 && offsetof(ImageProgramRequest, buffers) == 172);

constexpr uint32_t kImageProgramHead = offsetof(ImageProgramRequest, buffers);
constexpr uint32_t kMinImageProgramBytes = kImageProgramHead + 4;

/// One window of IOCTL_TQ_CREATE_WINDOW_TRANSFER; the board sends the windows' bytes in record order.
struct WindowRecord {
    uint32_t offsetBytes; ///< in its buffer line
    uint32_t lengthBytes;
    uint32_t line; ///< of the buffer
};
static_assert(sizeof(WindowRecord) == 12);

/// Input of IOCTL_TQ_CREATE_WINDOW_TRANSFER (Corvex Dravo), followed by `windowCount` WindowRecords.
struct WindowProgramRequest {
    uint32_t secondHalf;
    uint32_t lineBytes;
    uint32_t lines;
    uint32_t pitchBytes;
    uint8_t bottomUp;
    uint8_t unused0[3];
    int32_t bufferState;
    uint32_t planeCount; ///< must be 1
    uint32_t imageOffset;
    uint32_t buffer;
    uint32_t unused1[2];
    uint32_t bankShift; ///< the board memory is read in banks of 2^shift bytes
    uint32_t windowCount;
};
static_assert(sizeof(WindowProgramRequest) == 52 && offsetof(WindowProgramRequest, bufferState) == 20 &&
              offsetof(WindowProgramRequest, bankShift) == 44);

/// Input of IOCTL_TQ_READ_RATE; the first byte selects the grabber.
struct ReadRateRequest {
    uint32_t grabber;
    uint32_t unused[2];
};

} // namespace Protocol::FirstCorvex
