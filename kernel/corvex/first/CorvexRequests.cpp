// The requests of the first-generation Corvex boards.
#include "corvex/first/ComPortMax3100Device.h"
#include "corvex/first/CorvexDevice.h"
#include "corvex/first/FirstRegisters.h"
#include "corvex/first/ImagePrograms.h"

namespace Corvex::FirstGeneration {

namespace Wire = Protocol::FirstCorvex;

namespace {

constexpr uint32_t kFamilyFunctions = 25;

constexpr uint32_t Function(uint32_t number)
{
    return TQ_IOCTL_CODE(number, TQ_METHOD_DIRECT);
}

bool IsBufferStateIndex(int32_t index)
{
    return index >= -1 && index < static_cast<int32_t>(Protocol::Corvex::kBufferStateCount);
}

} // namespace

int32_t CCorvexDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    ReleaseRetiredStarts();
    static constexpr IoctlEntry<Self> kHandlers[] = {
        {IOCTL_TQ_LOCK_USER_BUFFER, &Self::IoctlLockBuffer},
        {IOCTL_TQ_FREE_BUFFER, &Self::IoctlFreeBuffer},
        {IOCTL_TQ_CREATE_EVENT_LIST, &Self::IoctlCreateEventList},
        {IOCTL_TQ_DELETE_EVENT_LIST, &Self::IoctlDeleteEventList},
        {IOCTL_TQ_WAIT_EVENT, &Self::IoctlWaitEvent},
        {IOCTL_TQ_BUFFER_STATE, &Self::IoctlBufferState},
        {IOCTL_TQ_CLUSTER_REQUEST, &Self::IoctlCluster},
        {IOCTL_TQ_WRITE_NVMEMORY, &Self::IoctlWriteIdentity},
        {IOCTL_TQ_READ_NVMEMORY, &Self::IoctlReadIdentity},
        {IOCTL_TQ_CREATE_TRANSFER, &Self::IoctlCreateImageTransfer},
        {IOCTL_TQ_READ_REGISTER, &Self::IoctlReadFpgaRegister},
        {IOCTL_TQ_LOAD_FIRMWARE, &Self::IoctlLoadBitstream},
        {IOCTL_TQ_POST_EVENT, &Self::IoctlPostEvent},
        {IOCTL_TQ_GET_PCI_IDS, &Self::IoctlPciIds},
        {IOCTL_TQ_CREATE_WINDOW_TRANSFER, &Self::IoctlCreateWindowTransfer},
        {IOCTL_TQ_WAKE_EVENT_LIST, &Self::IoctlWakeEventList},
        {IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, &Self::IoctlAllocateKernelBuffer, kInvalid},
        {IOCTL_TQ_GET_BOARD_STATUS, &Self::IoctlBoardStatus, kInvalid},

        {IOCTL_TQ_WRITE_REGISTER_LIST, &Self::IoctlWriteFpgaRegisterList},
        {IOCTL_TQ_CREATE_TRANSFER_ALIAS, &Self::IoctlCreateImageTransfer},
        {IOCTL_TQ_DELETE_TRANSFER, &Self::IoctlDeleteTransfer},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Self::IoctlAcquisition},
        {Function(0xC04), &Self::IoctlRefuse},
        {Function(0xC05), &Self::IoctlRefuse},
        {IOCTL_TQ_WRITE_LUT, &Self::IoctlWriteLut},
        {IOCTL_TQ_COM_CONFIG, &Self::IoctlSerialConfig},
        {Function(0xC0A), &Self::IoctlNotImplemented},
        {Function(0xC0B), &Self::IoctlNotImplemented},
        {Function(0xC0C), &Self::IoctlNotImplemented},
        {IOCTL_TQ_READ_BOARD_MEMORY, &Self::IoctlReadBoardMemory},
        {IOCTL_TQ_WRITE_BOARD_MEMORY, &Self::IoctlWriteBoardMemory},
        {IOCTL_TQ_GET_PCI_LOCATION, &Self::IoctlGetPciLocation},
        {IOCTL_TQ_COM_SHUTDOWN, &Self::IoctlNotImplemented},
        {IOCTL_TQ_SELECT_TRANSFER_ROUTINE, &Self::IoctlChooseTransferRoutine},
        {IOCTL_TQ_SET_BOARD_FLAG, &Self::IoctlSetBoardFlag},
        {IOCTL_TQ_READ_RATE, &Self::IoctlReadLineRate},
        {IOCTL_TQ_GET_BOARD_VARIANT, &Self::IoctlVariant},
    };
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(kHandlers);
    return DispatchIoctl(this, kTable, file, code, request);
}

// ---- Buffers and transfers ----

/// The bridge reaches only the first 4 GB: a buffer with a page above them is refused at once.
int32_t CCorvexDevice::IoctlLockBuffer(const IoRequest& request)
{
    const int32_t result = IoctlLockUserBuffer(request);
    uint32_t index;
    if (result != kOk || request.outputSize < sizeof index)
        return result;
    OsMemCopy(&index, request.output, sizeof index);
    const CRef<CDmaBuffer> buffer = Buffers().Acquire(index);
    bool isReachable = static_cast<bool>(buffer);
    for (uint32_t offset = 0; isReachable && offset < buffer->Size();) {
        uint64_t busAddress = 0;
        uint32_t contiguous = 0;
        isReachable = buffer->GetBusAddress(offset, busAddress, contiguous) && contiguous != 0;
        offset += contiguous;
    }
    if (isReachable)
        return kOk;
    Buffers().FreeEntry(index);
    return kRefused;
}

uint32_t CCorvexDevice::DescriptorLimit() const
{
    return boardFlag_ ? kFirstBuild.descriptorLimit / 2 : kFirstBuild.descriptorLimit;
}

CImageTransfer* CCorvexDevice::NewTransfer(const IoRequest& request, uint32_t secondHalf, int32_t bufferState,
                                           int32_t& index)
{
    CImageTransfer* transfer = nullptr;
    index = -2;
    if (isHostRoutine_) {
        auto* host = new (NonPagedPool) CTransferInfoHostMemory(
            request.OwnerKey(), DmaObject(), secondHalf ? kFirstBuild.secondHalfIndex : 1, DescriptorLimit(),
            kFirstBuild.hostPageLimit, kFirstBuild.hostTablePageLimit);
        if (host && !host->IsValid())
            host->Release();
        else
            transfer = host;
    } else {
        auto* local = new (NonPagedPool) CTransferInfoLocalMemory(request.OwnerKey(), *this, pool_);
        if (local && !local->IsValid())
            local->Release();
        else
            transfer = local;
    }
    if (!transfer)
        return nullptr;
    transfer->bufferState = bufferState;
    transfer->surfaceSlot = bufferState;
    index = transfers_.AddEntry(transfer);
    if (index < 0) {
        index = -1;
        transfer->Release();
        return nullptr;
    }
    // The list holds it from here.
    transfer->Release();
    return transfer;
}

int32_t CCorvexDevice::IoctlCreateImageTransfer(const IoRequest& request)
{
    Wire::ImageProgramRequest input{};
    if (request.inputSize < Wire::kMinImageProgramBytes || request.outputSize < sizeof(uint32_t))
        return kRefused;
    OsMemCopy(&input, request.input, Min<size_t>(request.inputSize, sizeof input));
    const uint32_t planes = input.bufferState == -1 ? 1 : input.planeCount;
    if (!IsBufferStateIndex(input.bufferState) || planes == 0 || planes > CTransferInfo::kMaxPlanes ||
        request.inputSize < Wire::kImageProgramHead + 4 * uint64_t{planes})
        return kRefused;
    if (!transferLock_.AcquireShared())
        return kRefused;
    int32_t index = -1;
    int32_t result = kRefused;
    if (CImageTransfer* transfer = NewTransfer(request, input.secondHalf, input.bufferState, index)) {
        transfer->bytesPerLine = input.widthPixels * input.pixelBytes;
        for (uint32_t p = 0; p < planes; ++p)
            transfer->planes[p] = Buffers().Acquire(input.buffers[p]);
        const ProgramTarget target{*transfer, scratch_.BusAddress(), kFirstBuild.IsTarn() && variant_ == 1};
        const bool built =
            kFirstBuild.IsTintara() ? BuildStreamProgram(target, input) : BuildImageProgram(target, input);
        (void)request.Reply(static_cast<uint32_t>(index));
        result = ResultOf(built);
    } else if (index != -1) {
        result = kNoMemory;
    }
    transferLock_.ReleaseShared();
    return result;
}

int32_t CCorvexDevice::IoctlCreateWindowTransfer(const IoRequest& request)
{
    if (!kFirstBuild.IsDravo())
        return kRefused;
    Wire::WindowProgramRequest input;
    if (!request.Read(input) || request.outputSize < sizeof(uint32_t) ||
        request.inputSize < sizeof input + uint64_t{sizeof(Wire::WindowRecord)} * input.windowCount ||
        !IsBufferStateIndex(input.bufferState))
        return kRefused;
    COwnedArray<Wire::WindowRecord> windows;
    if (input.windowCount != 0) {
        if (!windows.Allocate(input.windowCount, PagedPool))
            return kNoMemory;
        OsMemCopy(windows.Get(), static_cast<const uint8_t*>(request.input) + sizeof input,
                  sizeof(Wire::WindowRecord) * input.windowCount);
    }
    if (!transferLock_.AcquireShared())
        return kRefused;
    int32_t index = -1;
    int32_t result = kRefused;
    if (CImageTransfer* transfer = NewTransfer(request, input.secondHalf, input.bufferState, index)) {
        transfer->bytesPerLine = input.lineBytes;
        if (input.bufferState != -1)
            transfer->planes[0] = Buffers().Acquire(input.buffer);
        const ProgramTarget target{*transfer, scratch_.BusAddress(), false};
        const bool built = BuildWindowProgram(target, input, windows.Get());
        (void)request.Reply(static_cast<uint32_t>(index));
        result = ResultOf(built);
    } else if (index != -1) {
        result = kNoMemory;
    }
    transferLock_.ReleaseShared();
    return result;
}

int32_t CCorvexDevice::IoctlChooseTransferRoutine(const IoRequest& request)
{
    Protocol::Corvex::TransferRoutineRequest input;
    if (!request.Read(input))
        return kRefused;
    const uint32_t limit = DescriptorLimit();
    const bool host =
        input.useHostMemory != 0 || uint64_t{input.imageBytes >> 12} + input.extraDescriptors >= limit;
    if (!transferLock_.AcquireExclusive())
        return kRefused;
    int32_t result = kOk;
    if (transfers_.Count() == 0) {
        isHostRoutine_ = host;
        OnHostRoutineChosen(host);
    } else if (host != isHostRoutine_) {
        result = kRefused;
    }
    transferLock_.ReleaseExclusive();
    return result;
}

int32_t CCorvexDevice::IoctlSetBoardFlag(const IoRequest& request)
{
    uint32_t flag;
    if (!request.Read(flag))
        return kRefused;
    boardFlag_ = flag != 0;
    return kOk;
}

// ---- Firmware and registers ----

int32_t CCorvexDevice::IoctlLoadBitstream(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    if (isFirmwareLoaded_)
        return kOk;
    if (!request.input || request.inputSize == 0)
        return kRefused;
    image_.Free();
    if (!image_.Allocate(request.inputSize, PagedPool))
        return kRefused;
    OsMemCopy(image_.Get(), request.input, request.inputSize);
    imageBytes_ = request.inputSize;
    return ResultOf(LoadFirmware());
}

int32_t CCorvexDevice::IoctlReadFpgaRegister(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || !request.HasRoomFor<uint32_t>())
        return kRefused;
    // All four bytes must lie inside the FPGA's range.
    if (offset % 4 != 0 || !registers_.Contains({offset}))
        return kRefused;
    return request.Reply(registers_.Read({offset}));
}

int32_t CCorvexDevice::IoctlPciIds(const IoRequest& request)
{
    if (request.outputSize < 5 * sizeof(uint32_t))
        return kRefused;
    const uint32_t ids[4] = {Info().vendorId, Info().deviceId, Info().subsystemVendorId, Info().subsystemId};
    OsMemCopy(request.output, ids, sizeof ids);
    return kOk;
}

int32_t CCorvexDevice::IoctlWriteFpgaRegisterList(const IoRequest& request)
{
    if (request.outputSize == 0 || request.outputSize % 4 != 0)
        return kRefused;
    const auto* words = static_cast<const uint8_t*>(request.output);
    const uint32_t count = request.outputSize / 4;
    const auto write = [&] {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t word;
            OsMemCopy(&word, words + 4 * i, sizeof word);
            registers_.Write(kRegisterList, word);
        }
        (void)registers_.Read(kTransferControl);
    };
    // Kept apart from the interrupt routine, which reads the transfer control register too.
    if (InterruptHandle() != 0)
        RunApartFromInterrupt(InterruptHandle(), write);
    else
        write();
    return kOk;
}

int32_t CCorvexDevice::IoctlReadLineRate(const IoRequest& request)
{
    if (request.inputSize < sizeof(Wire::ReadRateRequest) || !request.HasRoomFor<uint32_t>())
        return kRefused;
    const uint8_t grabber = *static_cast<const uint8_t*>(request.input) == 0 ? 0 : 1;
    return request.Reply(ReadGrabberCounter(grabber));
}

int32_t CCorvexDevice::IoctlVariant(const IoRequest& request)
{
    return request.Reply(variant_);
}

int32_t CCorvexDevice::IoctlSerialConfig(const IoRequest& request)
{
    uint32_t port = 0;
    if (request.inputSize >= sizeof port)
        (void)request.Read(port);
    if (port >= kFirstBuild.serialPorts || port >= kMaxSerialPorts || !ports_[port])
        return kRefused;
    return ports_[port]->Configure();
}

} // namespace Corvex::FirstGeneration
