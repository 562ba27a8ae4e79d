// The table of requests, and the handlers that belong to no single part of the board.
#include "framework/QelCamCodeWriter.h"
#include "vantor-video-bridge-zanthe/zanthe/ChainBuilder.h"
#include "vantor-video-bridge-zanthe/zanthe/ZantheDevice.h"

namespace Zanthe {
namespace {

constexpr uint32_t kFamilyFunctions = 25;
constexpr uint32_t kLargestLutPiece = 65532;

} // namespace

int32_t CZantheDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    static constexpr IoctlEntry<Self> kHandlers[] = {
        {IOCTL_TQ_LOCK_USER_BUFFER, &Self::IoctlLockUserBuffer},
        {IOCTL_TQ_BUFFER_STATE, &Self::IoctlBufferState},
        {IOCTL_TQ_CLUSTER_REQUEST, &Self::IoctlCluster},
        {FunctionCode(0x808), &Self::IoctlNotImplemented},
        {IOCTL_TQ_WRITE_NVMEMORY, &Self::IoctlWriteNvMemory},
        {IOCTL_TQ_READ_NVMEMORY, &Self::IoctlReadNvMemory},
        {IOCTL_TQ_CREATE_TRANSFER, &Self::IoctlCreateTransfer},
        {IOCTL_TQ_READ_REGISTER, &Self::IoctlReadRegister},
        {IOCTL_TQ_LOAD_FIRMWARE, &Self::LoadFirmware},
        {IOCTL_TQ_GET_PCI_IDS, &Self::IoctlGetPciIds},
        {IOCTL_TQ_GET_BOARD_STATUS, &Self::IoctlGetBoardStatus},

        {IOCTL_TQ_WRITE_REGISTER_LIST, &Self::IoctlWriteRegisterList},
        {FunctionCode(0xC01), &Self::IoctlCreateTransfer},
        {IOCTL_TQ_DELETE_TRANSFER, &Self::IoctlDeleteTransfer},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Self::IoctlControl},
        {IOCTL_TQ_WRITE_EEPROM_BLOCK, &Self::IoctlWriteSerialMemory},
        {IOCTL_TQ_READ_EEPROM_BLOCK, &Self::IoctlReadSerialMemory},
        {IOCTL_TQ_WRITE_LUT, &Self::IoctlWriteLut},
        {IOCTL_TQ_WAIT_EEPROM_IDLE, &Self::IoctlWaitSerialMemory},
        {IOCTL_TQ_READ_BOARD_MEMORY, &Self::IoctlReadWindow},
        {IOCTL_TQ_WRITE_BOARD_MEMORY, &Self::IoctlWriteWindow},
        {IOCTL_TQ_GET_BOARD_VARIANT, &Self::IoctlGetVariant},
    };
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(BoardRequests<Self>::kRows, kHandlers);
    return DispatchIoctl(this, kTable, file, code, request);
}

int32_t CZantheDevice::IoctlCreateTransfer(const IoRequest& request)
{
    constexpr uint32_t kMinimumBytes = offsetof(Protocol::CreateTransferRequest, buffers) + sizeof(uint32_t);

    Protocol::CreateTransferRequest description{};
    if (request.inputSize < kMinimumBytes)
        return kRefused;
    OsMemCopy(&description, request.input, Min<size_t>(request.inputSize, sizeof description));
    const uint64_t neededBytes =
        offsetof(Protocol::CreateTransferRequest, buffers) + uint64_t{Max(description.planeCount, 1u)} * 4;
    // A transfer holds four planes; beyond that nothing is listed.
    if (request.inputSize < neededBytes ||
        !Surfaces::CSurfaceTable::IsValidInRequest(description.surfaceSlot) ||
        (description.surfaceSlot >= 0 && description.planeCount > Surfaces::kMaxPlanes))
        return kRefused;

    // A chain that fails names its transfer, for the caller to delete; a plane count that the board
    // cannot take does not.
    return acquisition_.Transfers().CreateTransfer(
        request,
        [&] {
            const Surfaces::DescriptorMemory memory{descriptorSlots_, writer_, kDescriptorBase};
            return Surfaces::Transfer::Create(request.OwnerKey(), memory,
                                              acquisition_.FindSurface(description.surfaceSlot));
        },
        [&](Surfaces::Transfer& transfer) {
            if (description.surfaceSlot >= 0 && !CChainBuilder::TakesPlanes(description.planeCount))
                return Surfaces::ChainResult::kFailedUnnamed;
            if (description.surfaceSlot < 0 && !scratch_)
                return Surfaces::ChainResult::kFailed;
            return Surfaces::BuiltOrFailed(
                CChainBuilder(transfer, Buffers(), scratch_.BusAddress()).Build(description));
        });
}

int32_t CZantheDevice::IoctlReadRegister(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || !request.HasRoomFor<uint32_t>() || !registers_.Contains({offset}))
        return kRefused;
    return request.Reply(registers_.Read({offset}));
}

int32_t CZantheDevice::IoctlWriteRegisterList(const IoRequest& request)
{
    if (request.outputSize == 0 || request.outputSize % sizeof(uint32_t) != 0)
        return kRefused;
    CPgmQelCamCriticalSection(InterruptHandle(), {&registers_, kCodeWindow, kTransferControl}, request.output,
                              request.outputSize / sizeof(uint32_t))
        .Run();
    return kOk;
}

int32_t CZantheDevice::IoctlWriteLut(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || request.outputSize % sizeof(uint32_t) != 0 ||
        !RangeFits(offset, request.outputSize, 0xC0000000u))
        return kRefused;
    const auto* table = static_cast<const uint8_t*>(request.output);
    for (uint32_t done = 0; done < request.outputSize;) {
        const uint32_t remaining = request.outputSize - done;
        const uint32_t pieceBytes = remaining < 65536 ? remaining : kLargestLutPiece;
        const uint32_t address = Surfaces::kLocalMemoryBase + offset + done;
        const bool isLast = pieceBytes == remaining;
        const bool written = isLast ? writer_.WriteLocalMemory(address, table + done, pieceBytes)
                                    : writer_.StartWrite(address, table + done, pieceBytes);
        if (!written)
            return kRefused;
        done += pieceBytes;
    }
    return kOk;
}

} // namespace Zanthe
