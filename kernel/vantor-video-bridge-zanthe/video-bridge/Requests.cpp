// The table of requests, and the handlers that belong to no single part of the board.
#include "framework/QelCamCodeWriter.h"
#include "vantor-video-bridge-zanthe/video-bridge/ChainBuilder.h"
#include "vantor-video-bridge-zanthe/video-bridge/VideoBridgeDevice.h"

namespace VideoBridge {
namespace {

constexpr uint32_t kFamilyFunctions = 27;

uint32_t WordAt(const uint8_t* words, uint32_t index)
{
    uint32_t word;
    OsMemCopy(&word, words + index * sizeof word, sizeof word);
    return word;
}

} // namespace

int32_t CVideoBridgeDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    static constexpr IoctlEntry<Self> kHandlers[] = {
        {IOCTL_TQ_LOCK_USER_BUFFER, &Self::IoctlLockUserBuffer},
        {IOCTL_TQ_BUFFER_STATE, &Self::IoctlBufferState},
        {IOCTL_TQ_CLUSTER_REQUEST, &Self::IoctlCluster},
        {IOCTL_TQ_WRITE_NVMEMORY, &Self::IoctlWriteEeprom},
        {IOCTL_TQ_READ_NVMEMORY, &Self::IoctlReadEeprom},
        {IOCTL_TQ_CREATE_TRANSFER, &Self::IoctlCreateImageTransfer},
        {IOCTL_TQ_READ_REGISTER, &Self::IoctlReadRegister},
        {IOCTL_TQ_LOAD_FIRMWARE, &Self::LoadFirmware},
        {IOCTL_TQ_GET_PCI_IDS, &Self::IoctlGetPciIds},
        {IOCTL_TQ_CREATE_BRIDGE_TRANSFER, &Self::IoctlCreateBridgeTransfer},
        {IOCTL_TQ_ADD_BOARD_EVENT, &Self::IoctlSubscribe},
        {IOCTL_TQ_REMOVE_BOARD_EVENT, &Self::IoctlUnsubscribe},
        {IOCTL_TQ_GET_BOARD_STATUS, &Self::IoctlGetBoardStatus},

        {IOCTL_TQ_WRITE_REGISTER_LIST, &Self::IoctlWriteRegisterList},
        {FunctionCode(0xC01), &Self::IoctlCreateImageTransfer},
        {IOCTL_TQ_DELETE_TRANSFER, &Self::IoctlDeleteTransfer},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Self::IoctlControl},
        {FunctionCode(0xC04), &Self::IoctlRefuse}, // the board has no serial memory
        {FunctionCode(0xC05), &Self::IoctlRefuse},
        {IOCTL_TQ_WRITE_LUT, &Self::IoctlWriteLut},
        {IOCTL_TQ_READ_BOARD_MEMORY, &Self::IoctlReadWindow},
        {IOCTL_TQ_WRITE_BOARD_MEMORY, &Self::IoctlWriteWindow},
        {IOCTL_TQ_SELECT_TRANSFER_ROUTINE, &Self::IoctlRefuse}, // descriptors always live on the board
        {IOCTL_TQ_WRITE_COMMAND_LINES, &Self::IoctlCommandLines},
        {IOCTL_TQ_WRITE_DEVICE_REGISTERS, &Self::IoctlLaneRegisters},
    };
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(BoardRequests<Self>::kRows, kHandlers);
    return DispatchIoctl(this, kTable, file, code, request);
}

// ---- Transfers ----

template <typename Description>
int32_t CVideoBridgeDevice::CreateTransfer(const IoRequest& request, const Description& description)
{
    if (!IsValid(description))
        return kRefused;
    // A chain that fails still names its transfer, for the caller to delete.
    return acquisition_.Transfers().CreateTransfer(
        request,
        [&] {
            const Surfaces::DescriptorMemory memory{descriptorSlots_, writer_, Surfaces::kLocalMemoryBase};
            return Surfaces::Transfer::Create(request.OwnerKey(), memory,
                                              acquisition_.FindSurface(description.surfaceSlot));
        },
        [&](Surfaces::Transfer& transfer) {
            return Surfaces::BuiltOrFailed(
                CChainBuilder(transfer, Buffers(), scratch_.BusAddress()).Build(description));
        });
}

int32_t CVideoBridgeDevice::IoctlCreateImageTransfer(const IoRequest& request)
{
    if (request.inputSize < ImageTransferRequestSize(1))
        return kRefused;
    ImageTransferRequest description{};
    OsMemCopy(&description, request.input, Min<size_t>(request.inputSize, sizeof description));
    if (request.inputSize < ImageTransferRequestSize(description.planeCount))
        return kRefused;
    return CreateTransfer(request, description);
}

int32_t CVideoBridgeDevice::IoctlCreateBridgeTransfer(const IoRequest& request)
{
    BridgeTransferRequest description;
    return request.Read(description) ? CreateTransfer(request, description) : kRefused;
}

// ---- Registers and tables ----

int32_t CVideoBridgeDevice::IoctlWriteLut(const IoRequest& request)
{
    constexpr uint32_t kTableUnitBytes = 8;
    return writer_.WriteTable(request, kTableUnitBytes);
}

int32_t CVideoBridgeDevice::IoctlReadRegister(const IoRequest& request)
{
    uint32_t address;
    if (!request.Read(address) || !request.HasRoomFor<uint32_t>())
        return kRefused;

    const RegisterSpace space{address >> 24};
    if (space == RegisterSpace::Fpga)
        return registers_.Contains({address}) ? request.Reply(registers_.Read({address})) : kRefused;
    if (space != RegisterSpace::LocalBus0 && space != RegisterSpace::LocalBus1)
        return kRefused;
    uint32_t word = address << 8;
    const LocalBus bus = space == RegisterSpace::LocalBus0 ? kDecoderBus : kPsocBus;
    return localBus_.LocalBusTransaction(word, bus) ? request.Reply(word) : kRefused;
}

int32_t CVideoBridgeDevice::IoctlWriteRegisterList(const IoRequest& request)
{
    constexpr uint32_t kIgnoredKindBits = 0xF;

    if (request.outputSize == 0 || request.outputSize % sizeof(uint32_t) != 0)
        return kRefused;
    const auto* list = static_cast<const uint8_t*>(request.output);
    const uint32_t kind = WordAt(list, 0);
    const uint8_t* words = list + sizeof kind;
    const uint32_t wordCount = request.outputSize / sizeof(uint32_t) - 1;

    if ((kind & ~kIgnoredKindBits) == kLocalBusList)
        return ResultOf(WriteLocalBusWords(LocalBus{kind & 1}, words, wordCount));
    return ResultOf(kind == kCodeList && WriteCode(words, wordCount));
}

bool CVideoBridgeDevice::WriteLocalBusWords(LocalBus bus, const uint8_t* words, uint32_t wordCount)
{
    for (uint32_t index = 0; index < wordCount; ++index) {
        uint32_t word = WordAt(words, index);
        if (!localBus_.LocalBusTransaction(word, bus))
            return false;
    }
    return true;
}

bool CVideoBridgeDevice::WriteCode(const uint8_t* words, uint32_t wordCount)
{
    constexpr uint32_t kMaxPolls = 99;
    constexpr uint32_t kPollUs = 10;

    CGuard guard(codeWindowSemaphore_);
    if (wordCount != 0)
        CPgmQelCamCriticalSection(InterruptHandle(), {&registers_, kCodeData, kCodeStatus}, words, wordCount)
            .Run();
    for (uint32_t poll = 0; !(registers_.Read(kCodeStatus) & kCodeTaken); ++poll) {
        if (poll == kMaxPolls)
            return false;
        SleepMicroseconds(kPollUs);
    }
    return true;
}

} // namespace VideoBridge
