// What the test core, the test board and the tests agree on.
#pragma once

#include "protocol/GenericRequests.h"

namespace TestProtocol {

/// The PCI device id says which bridge a board has.
enum Bridge : uint16_t { kPlx9656 = 1, kPlx9054 = 2, kEpec4816 = 3 };

// Registers of the FPGA, in the second memory range.
constexpr uint32_t kConfigurationPort = 0x00;
constexpr uint32_t kSignature = 0x04;
constexpr uint32_t kSignatureValue = 0x55AA;
constexpr uint32_t kFrameDone = 0x08;
constexpr uint32_t kPieceList = 0x0C;
constexpr uint32_t kPsocPins = 0xC000;
constexpr uint32_t kCodeStatus = 0x10000;
constexpr uint32_t kCodePort = 0x20000;

/// Both DMA directions use the bridges' chain record.
struct Piece {
    uint32_t busAddressLow;
    uint32_t localAddress;
    uint32_t sizeBytes;
    uint32_t link;
    uint32_t busAddressHigh;
    uint32_t padding[3];
};
constexpr uint32_t kLinkInHostMemory = 1;
constexpr uint32_t kLinkLast = 2;
constexpr uint32_t kLinkInterrupt = 4;

constexpr uint32_t kSignalFrame = 1;
constexpr uint32_t kSignalUploaded = 2;
constexpr uint32_t kSignalTimer = 10;

constexpr uint32_t kWriteFlash = TQ_IOCTL_CODE(0x81D, TQ_METHOD_DIRECT);
constexpr uint32_t kReadFlash = TQ_IOCTL_CODE(0x81E, TQ_METHOD_DIRECT);
constexpr uint32_t kWriteCode = TQ_IOCTL_CODE(0xC00, TQ_METHOD_COPY_IN);
/// Input: a buffer's index. Builds its chain and holds on to it, as a transfer does.
constexpr uint32_t kHoldBuffer = TQ_IOCTL_CODE(0xC01, TQ_METHOD_DIRECT);
/// Has the bridge fetch the held buffer to local address 0.
constexpr uint32_t kUpload = TQ_IOCTL_CODE(0xC02, TQ_METHOD_DIRECT);
/// Input: a Lookup in the held buffer. Output: a Run.
constexpr uint32_t kLookUp = TQ_IOCTL_CODE(0xC03, TQ_METHOD_DIRECT);
/// Input: a delay in milliseconds.
constexpr uint32_t kArmTimer = TQ_IOCTL_CODE(0xC04, TQ_METHOD_DIRECT);
/// Input: the target variant. Output: Intel HEX text.
constexpr uint32_t kProgramPsoc = TQ_IOCTL_CODE(0xC05, TQ_METHOD_COPY_IN);
/// Adds 1 to the first output byte and answers its input. The last function of the table.
constexpr uint32_t kIncrementFunction = 0xC18;

struct Lookup {
    uint32_t offset;
    uint32_t backwards;
};

struct Run {
    uint64_t busAddress;
    uint32_t lengthBytes;
    uint32_t padding;
};

} // namespace TestProtocol
