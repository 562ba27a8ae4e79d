// The requests that several board families understand, with their records.
#pragma once

#include "protocol/Envelope.h"
#include "protocol/KernelEvents.h"

// Buffers
constexpr uint32_t IOCTL_TQ_LOCK_USER_BUFFER = TQ_IOCTL_CODE(0x801, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_FREE_BUFFER = TQ_IOCTL_CODE(0x802, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_BUFFER_STATE = TQ_IOCTL_CODE(0x806, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_CLUSTER_REQUEST = TQ_IOCTL_CODE(0x807, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_ALLOCATE_KERNEL_BUFFER = TQ_IOCTL_CODE(0x81F, TQ_METHOD_DIRECT);

// Events
constexpr uint32_t IOCTL_TQ_CREATE_EVENT_LIST = TQ_IOCTL_CODE(0x803, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_DELETE_EVENT_LIST = TQ_IOCTL_CODE(0x804, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_WAIT_EVENT = TQ_IOCTL_CODE(0x805, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_POST_EVENT = TQ_IOCTL_CODE(0x80F, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_ADD_BOARD_EVENT = TQ_IOCTL_CODE(0x817, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_REMOVE_BOARD_EVENT = TQ_IOCTL_CODE(0x818, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_WAKE_EVENT_LIST = TQ_IOCTL_CODE(0x81B, TQ_METHOD_DIRECT);

// The board
constexpr uint32_t IOCTL_TQ_WRITE_NVMEMORY = TQ_IOCTL_CODE(0x809, TQ_METHOD_COPY_IN);
constexpr uint32_t IOCTL_TQ_READ_NVMEMORY = TQ_IOCTL_CODE(0x80A, TQ_METHOD_COPY_OUT);
constexpr uint32_t IOCTL_TQ_READ_REGISTER = TQ_IOCTL_CODE(0x80C, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_LOAD_FIRMWARE = TQ_IOCTL_CODE(0x80E, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_CONFIGURE_FPGA = TQ_IOCTL_CODE(0x812, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_GET_PCI_IDS = TQ_IOCTL_CODE(0x814, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_WRITE_FLASH = TQ_IOCTL_CODE(0x81D, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_READ_FLASH = TQ_IOCTL_CODE(0x81E, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_GET_BOARD_STATUS = TQ_IOCTL_CODE(0x820, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_WRITE_REGISTER_LIST = TQ_IOCTL_CODE(0xC00, TQ_METHOD_COPY_IN);
constexpr uint32_t IOCTL_TQ_WRITE_EEPROM_BLOCK = TQ_IOCTL_CODE(0xC04, TQ_METHOD_COPY_IN);
constexpr uint32_t IOCTL_TQ_READ_EEPROM_BLOCK = TQ_IOCTL_CODE(0xC05, TQ_METHOD_COPY_OUT);
constexpr uint32_t IOCTL_TQ_WAIT_EEPROM_IDLE = TQ_IOCTL_CODE(0xC0C, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_READ_BOARD_MEMORY = TQ_IOCTL_CODE(0xC0E, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_WRITE_BOARD_MEMORY = TQ_IOCTL_CODE(0xC0F, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_GET_PCI_LOCATION = TQ_IOCTL_CODE(0xC10, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_GET_BOARD_VARIANT = TQ_IOCTL_CODE(0xC17, TQ_METHOD_DIRECT);

// Acquisition; the records of these differ from family to family
constexpr uint32_t IOCTL_TQ_CREATE_TRANSFER = TQ_IOCTL_CODE(0x80B, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_DELETE_TRANSFER = TQ_IOCTL_CODE(0xC02, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_ACQUISITION_CONTROL = TQ_IOCTL_CODE(0xC03, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_WRITE_LUT = TQ_IOCTL_CODE(0xC06, TQ_METHOD_COPY_IN);
constexpr uint32_t IOCTL_TQ_SELECT_TRANSFER_ROUTINE = TQ_IOCTL_CODE(0xC12, TQ_METHOD_DIRECT);

static_assert(IOCTL_TQ_LOCK_USER_BUFFER == 0x222004 && IOCTL_TQ_WRITE_LUT == 0x22301A);

/// One record of an event list, and the output of IOCTL_TQ_WAIT_EVENT. All ones: no event.
struct KernelEvent {
    uint32_t signal;
    uint32_t value;
    uint32_t value2;
};
static_assert(sizeof(KernelEvent) == 12);

/// Input of IOCTL_TQ_ADD_BOARD_EVENT and IOCTL_TQ_REMOVE_BOARD_EVENT.
struct _TQIOCTL_IO_MONITOR {
    uint32_t owner; ///< the event list that gets the line's events
    uint32_t line;
    uint32_t interruptRegister;
    uint32_t lineMask;
    uint32_t kind;
};
static_assert(sizeof(_TQIOCTL_IO_MONITOR) == 20);

namespace Protocol {

constexpr uint32_t kNoSignal = 0xFFFFFFFF;
constexpr KernelEvent kNoEvent{kNoSignal, kNoSignal, kNoSignal};

/// Input of IOCTL_TQ_LOCK_USER_BUFFER; the output is the buffer's index.
struct LockBufferRequest {
    uint64_t address;
    uint64_t sizeBytes; ///< only the low half counts
};
static_assert(sizeof(LockBufferRequest) == 16);

/// Output of IOCTL_TQ_ALLOCATE_KERNEL_BUFFER; the input is the size as 64 bits.
struct KernelBufferReply {
    uint64_t address; ///< where the caller sees the buffer
    uint32_t index;
    uint32_t padding;
};
static_assert(sizeof(KernelBufferReply) == 16 && offsetof(KernelBufferReply, index) == 8);

/// Input of IOCTL_TQ_CREATE_EVENT_LIST; the output is the list's index.
struct CreateEventListRequest {
    uint32_t kind;
    uint32_t reserved;
};
static_assert(sizeof(CreateEventListRequest) == 8);

/// Input of IOCTL_TQ_POST_EVENT.
struct PostEventRequest {
    uint32_t mode;
    KernelEvent event;
    uint32_t targetMask; ///< one bit for each channel or grabber
};
static_assert(sizeof(PostEventRequest) == 20 && offsetof(PostEventRequest, targetMask) == 16);

enum class BufferOperation : uint32_t {
    Initialise = 0,
    SetState = 1, ///< ignored while the surface is being filled
    GetState = 2,
    GetPlaneSize = 3,
    GetFrameNumber = 5,
    GetFieldKind = 6,
    GetFillTime = 7, ///< answers 64 bits
    GetFifoError = 8,
};

/// The state of a surface as the cores keep it: the API's SurfaceState less one.
enum class BufferState : uint32_t { Free, Filling, Filled, Processing, Reserved };

/// Input of IOCTL_TQ_BUFFER_STATE.
struct BufferStateRequest {
    BufferOperation operation;
    uint32_t slot; ///< on the filter device, card << 16 | slot
    uint32_t plane;
    uint32_t value;
};
static_assert(sizeof(BufferStateRequest) == 16);

enum class ClusterOperation : uint32_t {
    SetNextPosition = 0,
    FetchNewest = 3,
    FetchOldest = 4,
    Release = 5,
    SetFlags = 6,
};

/// Input of IOCTL_TQ_CLUSTER_REQUEST.
struct ClusterRequest {
    uint64_t tickStamp;
    ClusterOperation operation;
    uint32_t cluster; ///< the grabber, or the channel on the filter device
    uint32_t argument;
    int32_t position;
    uint32_t reader;
    uint32_t flags;
};
static_assert(sizeof(ClusterRequest) == 32 && offsetof(ClusterRequest, position) == 20);

/// Output of the two fetch operations of IOCTL_TQ_CLUSTER_REQUEST.
struct ClusterFetchReply {
    uint64_t tickStamp;
    int32_t position; ///< -1 when no surface is ready
    uint8_t isLast;
    uint8_t padding[3];
};
static_assert(sizeof(ClusterFetchReply) == 16 && offsetof(ClusterFetchReply, isLast) == 12);

/// Output of IOCTL_TQ_GET_PCI_IDS.
struct PciIds {
    uint32_t vendorId;
    uint32_t deviceId;
    uint32_t subsystemVendorId;
    uint32_t subsystemId;
    uint32_t revision;
};
static_assert(sizeof(PciIds) == 20);

/// Output of IOCTL_TQ_GET_PCI_LOCATION.
struct PciLocation {
    uint32_t bus;
    uint32_t slot;
};
static_assert(sizeof(PciLocation) == 8);

/// Output of IOCTL_TQ_GET_BOARD_STATUS for a board that can be used.
constexpr uint32_t kBoardReady = 1;

} // namespace Protocol
