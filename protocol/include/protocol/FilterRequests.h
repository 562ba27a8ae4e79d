// The requests of the filter device, the one node through which every Bt878 card is reached.
#pragma once

#include "protocol/GenericRequests.h"

constexpr uint32_t IOCTL_TQ_FILTER_GET_BOARD_COUNT = TQ_IOCTL_CODE(0xC00, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FILTER_GET_BOARD_TYPES = TQ_IOCTL_CODE(0xC01, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FILTER_GET_CARD_INFO = TQ_IOCTL_CODE(0xC02, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FILTER_WRITE_REGISTER_LIST = TQ_IOCTL_CODE(0xC03, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FILTER_SETUP_CHANNEL = TQ_IOCTL_CODE(0xC04, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FILTER_UPDATE_CHANNEL = TQ_IOCTL_CODE(0xC0B, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT = TQ_IOCTL_CODE(0xC0C, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_SCHEDULE_ACQUISITION = TQ_IOCTL_CODE(0x80D, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_DELETE_CHANNEL_ENTRY = TQ_IOCTL_CODE(0x810, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_PROGRAM_HFM = TQ_IOCTL_CODE(0x819, TQ_METHOD_DIRECT);

static_assert(IOCTL_TQ_FILTER_UPDATE_CHANNEL == 0x22302C && IOCTL_TQ_PROGRAM_HFM == 0x222064);

namespace Protocol::Filter {

/// A header word that a request does not use.
constexpr uint32_t kUnused = 0xFFFFFFFF;

/// The start of every request that names a card or a channel.
struct CardHeader {
    uint32_t channel;
    uint32_t card;    ///< the position in the answer of IOCTL_TQ_FILTER_GET_BOARD_TYPES
    uint32_t grabber; ///< the chip on the card
    uint32_t source;  ///< the video input of that chip

    friend constexpr bool operator==(const CardHeader&, const CardHeader&) = default;
};
static_assert(sizeof(CardHeader) == 16);

// ---- Cards ----

/// One word of the answer of IOCTL_TQ_FILTER_GET_BOARD_TYPES. Each type is a bit of its own. The core's
/// CreateCard and the library's CreatePellianBoard name every type, and do not compile without a new one.
enum class CardType : uint32_t {
    Unknown = 0,
    Oldane = 1,
    Quelt2 = 4,
    Quelt3I = 16,
    Unsupported = 32, ///< recognised by the chip's probe, but never made into a card
    Ombrel = 512,
    Kibbet4 = 1024,
    Jask = 4096,
    NotOffered = 8192,
};

/// The Bt878 video function, the one of a chip's two functions that the core takes.
constexpr uint16_t kChipVendorId = 0x109E;
constexpr uint16_t kChipDeviceId = 0x036E;
/// The chips that the core drives, over all its cards. It refuses the chips beyond them, and a card that
/// lacks one of its chips is not offered.
constexpr uint32_t kMaxChips = 16;

/// Input and output of IOCTL_TQ_FILTER_GET_CARD_INFO.
struct CardInfo {
    uint32_t cardOrPciDevice; ///< in: the card's index; out: the PCI device number times 8
    uint32_t pciBus;
    char name[16];
    uint32_t connectorCount;
    uint32_t moduleMask; ///< bits 0-4: the digital I/O modules; then the two below
};
static_assert(sizeof(CardInfo) == 32 && offsetof(CardInfo, connectorCount) == 24);

constexpr uint32_t kDigitalModuleCount = 5;
constexpr uint32_t kBindleModule = 0x20;
constexpr uint32_t kWideSwitchModule = 0x40;

/// Input of IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT: seconds, or one of these.
constexpr int32_t kWatchdogOff = 0;
constexpr int32_t kWatchdogRestart = -3;

// ---- NV memory; the input of both requests is a CardHeader ----

constexpr uint32_t kNvSizeBytes = 256;
constexpr uint32_t kNvSerialNumber = 16;
constexpr uint32_t kNvName = 20;
constexpr uint32_t kNvNameBytes = 16;
constexpr uint32_t kNvEvolution = 100;
constexpr uint32_t kNvStartupTimeout = 180;
constexpr uint32_t kNvMaintenanceWord = 200;
constexpr uint32_t kNvChecksum = 248;        ///< the XOR of the words before it
constexpr uint32_t kNvMaintenancePair = 252; ///< writable on the Jask only

/// The output buffer of IOCTL_TQ_WRITE_NVMEMORY.
struct NvWriteDescriptor {
    uint64_t dataAddress;
    uint32_t offset;
    uint32_t lengthBytes;
};
static_assert(sizeof(NvWriteDescriptor) == 16);

// ---- Registers ----

/// From here on an address names an I2C device: see I2cAddress.
constexpr uint32_t kI2cSpace = 0x0F000000;

constexpr uint32_t I2cAddress(uint32_t device, uint32_t subAddress = 0, uint32_t byteCount = 0)
{
    return kI2cSpace | byteCount << 16 | subAddress << 8 | device;
}

/// A line address carries the chip in its top four bits and the register below them.
constexpr uint32_t GrabberOfLine(uint32_t lineAddress)
{
    return lineAddress >> 28;
}

constexpr uint32_t RegisterOfLine(uint32_t lineAddress)
{
    return lineAddress & 0x0FFFFFFF;
}

/// Input of IOCTL_TQ_READ_REGISTER; the output is the value.
struct ReadRegisterRequest {
    CardHeader header;
    uint32_t address;
};
static_assert(sizeof(ReadRegisterRequest) == 20);

/// Input of IOCTL_TQ_ADD_BOARD_EVENT and IOCTL_TQ_REMOVE_BOARD_EVENT.
struct BoardEventRequest {
    CardHeader header;
    _TQIOCTL_IO_MONITOR monitor;
};
static_assert(sizeof(BoardEventRequest) == 36);

/// What IOCTL_TQ_FILTER_WRITE_REGISTER_LIST carries; the top byte of the header's channel word.
enum class ListTarget : uint32_t {
    ChannelCode = 0, ///< a ChannelCodeRequest, then pairs of register offset and value
    Chip = 1,        ///< a CardHeader, then RegisterWrite entries, carried out at once
    TimingCode = 2,  ///< a ChannelCodeRequest, then a TimingCode
};
constexpr uint32_t kListTargetShift = 24;

struct RegisterWrite {
    uint32_t address;
    uint32_t mask;
    uint32_t value;
};
static_assert(sizeof(RegisterWrite) == 12);

struct ChannelCodeRequest {
    CardHeader header;
    uint32_t codeIndex; ///< from 1 without gaps; code 1 runs before the first job only
};
static_assert(sizeof(ChannelCodeRequest) == 20);

constexpr uint32_t kTimingCodeMagic = 0x55BB55BB;

struct TimingCode {
    uint32_t magic;
    int32_t maxRestarts;
    int32_t maxWaitFields;
    uint32_t fieldPeriodUs;
};
static_assert(sizeof(TimingCode) == 16);

// ---- Channels and transfers ----

enum class SetupOperation : uint32_t { Delete = 0, Bind = 1 };

/// Input of IOCTL_TQ_FILTER_SETUP_CHANNEL.
struct SetupChannelRequest {
    SetupOperation operation;
    CardHeader header;
};
static_assert(sizeof(SetupChannelRequest) == 20);

/// Which fields make an image. The first field holds the image's even rows.
enum class GrabMode : uint32_t {
    Frame = 1, ///< two fields, from whichever comes next
    Field = 2, ///< whichever comes next
    FirstField = 3,
    SecondField = 4,
    FrameFromFirstField = 5,
    FrameFromSecondField = 6,
};

constexpr uint32_t kMaxPlanes = 3;

/// The key of a surface in IOCTL_TQ_CREATE_TRANSFER and IOCTL_TQ_BUFFER_STATE.
constexpr uint32_t SurfaceKey(uint32_t card, uint32_t slot)
{
    return card << 16 | slot;
}

/// Input of IOCTL_TQ_CREATE_TRANSFER, sent up to its last plane: see TransferRequestBytes. The output is
/// the transfer's index in the channel.
struct TransferRequest {
    CardHeader header;
    uint32_t reserved4[7];
    uint32_t width;
    uint32_t reserved12[4];
    uint32_t height;
    uint32_t reserved17;
    uint32_t pitchBytes[kMaxPlanes];
    uint32_t pixelBytes;
    uint32_t reserved22[2];
    uint32_t surfaceKey;
    uint32_t bottomUp;
    GrabMode grabMode;
    uint32_t planeCount;
    uint32_t reserved28[9];
    uint32_t horizontalDivisors[kMaxPlanes];
    uint32_t verticalDivisors[kMaxPlanes];
    uint32_t reserved43[3];
    uint32_t swapChroma;
    uint32_t buffers[kMaxPlanes];
};
static_assert(offsetof(TransferRequest, width) == 44 && offsetof(TransferRequest, height) == 64);
static_assert(offsetof(TransferRequest, surfaceKey) == 96 && offsetof(TransferRequest, buffers) == 188);
static_assert(offsetof(TransferRequest, horizontalDivisors) == 148 && sizeof(TransferRequest) == 200);

constexpr uint32_t TransferRequestBytes(uint32_t planeCount)
{
    return offsetof(TransferRequest, buffers) + sizeof(uint32_t) * (planeCount == 0 ? 1 : planeCount);
}

/// Input of IOCTL_TQ_DELETE_CHANNEL_ENTRY.
struct DeleteEntryRequest {
    CardHeader header;
    uint32_t transfer;
};
static_assert(sizeof(DeleteEntryRequest) == 20);

// ---- Schedules ----

enum class ScheduleOperation : uint32_t {
    Setup = 0,
    Stop = 1,
    SetFrameCount = 7, ///< a count of 0 stops
    SetTriggers = 8,
};

enum class TriggerMode : uint32_t { Immediate = 1, Line = 2, Combined = 4, Timer = 5 };

/// The Jask knows two more, 5 and 6, for the third state of its inputs.
enum class EdgeMode : uint32_t { Rising = 1, Falling = 2, High = 3, Low = 4 };

struct TriggerLine {
    uint32_t address;
    uint32_t mask;
    EdgeMode edge;
};

/// A count of frames or sequences without end.
constexpr uint32_t kEndless = 0xFFFFFFFF;

// The flags of a channel: when its surfaces come free.
constexpr uint32_t kFreeOnConsumer2Release = 0x1;
constexpr uint32_t kFreeOnConsumer1Release = 0x2;
constexpr uint32_t kFreeOlderThanConsumer2 = 0x4;
constexpr uint32_t kFreeOlderThanConsumer1 = 0x8;
constexpr uint32_t kOverwriteOldest = 0x10;
constexpr uint32_t kOverwriteOnlyWithTwoFilled = 0x20;
constexpr uint32_t kDropFifoErrors = 0x40;

/// Input of IOCTL_TQ_SCHEDULE_ACQUISITION; the surface slots of further positions follow it: see
/// ScheduleRequestBytes.
struct ScheduleRequest {
    CardHeader header;
    ScheduleOperation operation;
    uint32_t channel;
    uint32_t eventList;
    uint32_t firstPosition;
    uint32_t marker;
    uint32_t ownerTag;
    uint32_t flags;
    uint32_t timeoutMs;
    uint32_t frameCount;
    uint32_t sequenceCount;
    TriggerMode sequenceTrigger;
    TriggerMode phaseTrigger;
    TriggerMode endTrigger;
    TriggerLine startLine; ///< for the sequence and the phase trigger
    TriggerLine endLine;
    uint32_t timerPeriodUs;
    uint32_t positionCount;
    uint32_t firstSlot; ///< the kernel surface slot of the first position
};
static_assert(sizeof(ScheduleRequest) == 104 && offsetof(ScheduleRequest, frameCount) == 48);
static_assert(offsetof(ScheduleRequest, startLine) == 68 && offsetof(ScheduleRequest, firstSlot) == 100);

constexpr uint64_t ScheduleRequestBytes(uint64_t positionCount)
{
    return sizeof(ScheduleRequest) + sizeof(uint32_t) * (positionCount == 0 ? 0 : positionCount - 1);
}

// The core posts Protocol's kernel events. A surface filled (kEventSurfaceFilled) carries its position
// in the schedule, or -1 when no surface was free; an I/O line event (kEventIoLine) the line and its new
// LineState.

/// What an I/O line changed to, and the kind of a subscription.
enum class LineState : uint32_t { Any = 0, Low = 1, High = 2, Open = 3 };

/// The answer of BufferOperation::GetFieldKind.
enum class FieldKind : uint32_t { Unknown, FirstField, SecondField, FrameFromFirst, FrameFromSecond };

} // namespace Protocol::Filter
