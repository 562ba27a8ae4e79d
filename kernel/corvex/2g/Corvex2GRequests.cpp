// The request table of the Corvex 2G boards, and the handlers outside the acquisition engine.
#include "corvex/2g/Corvex2GDevice.h"
#include "corvex/2g/Registers2G.h"

namespace Corvex {

namespace Wire = Protocol::Corvex;

namespace {

constexpr uint32_t kFamilyFunctions = 25;
constexpr uint32_t kWindowBytes = 0x40000;
constexpr uint32_t kLutChunkBytes = 0xFFFC;

constexpr uint32_t Function(uint32_t number)
{
    return TQ_IOCTL_CODE(number, TQ_METHOD_DIRECT);
}

uint32_t WordAt(const void* words, uint32_t index)
{
    uint32_t word;
    OsMemCopy(&word, static_cast<const uint8_t*>(words) + 4 * index, sizeof word);
    return word;
}

} // namespace

int32_t CCorvex2GDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    static constexpr IoctlEntry<Self> kHandlers[] = {
        {IOCTL_TQ_LOCK_USER_BUFFER, &Self::IoctlLockUserBuffer},
        {IOCTL_TQ_FREE_BUFFER, &Self::IoctlFreeBuffer},
        {IOCTL_TQ_CREATE_EVENT_LIST, &Self::IoctlCreateEventList},
        {IOCTL_TQ_DELETE_EVENT_LIST, &Self::IoctlDeleteEventList},
        {IOCTL_TQ_WAIT_EVENT, &Self::IoctlWaitEvent},
        {IOCTL_TQ_BUFFER_STATE, &Self::IoctlBufferState},
        {IOCTL_TQ_CLUSTER_REQUEST, &Self::IoctlCluster},
        {IOCTL_TQ_WRITE_NVMEMORY, &Self::IoctlWriteNvMemory},
        {IOCTL_TQ_READ_NVMEMORY, &Self::IoctlReadNvMemory},
        {IOCTL_TQ_CREATE_TRANSFER, &Self::IoctlCreateTransfer},
        {IOCTL_TQ_READ_REGISTER, &Self::IoctlReadRegister},
        {IOCTL_TQ_LOAD_FIRMWARE, &Self::IoctlLoadFirmware},
        {IOCTL_TQ_POST_EVENT, &Self::IoctlPostEvent},
        {IOCTL_TQ_CONFIGURE_FPGA, &Self::IoctlConfigureFpga, kInvalid},
        {IOCTL_TQ_GET_PCI_IDS, &Self::IoctlGetPciIds},
        {IOCTL_TQ_WAKE_EVENT_LIST, &Self::IoctlWakeEventList},
        {IOCTL_TQ_GET_GRABBER_STATE, &Self::IoctlGrabberState},
        {IOCTL_TQ_WRITE_FLASH, &Self::IoctlWriteFlash},
        {IOCTL_TQ_READ_FLASH, &Self::IoctlReadFlash},
        {IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, &Self::IoctlAllocateKernelBuffer, kInvalid},
        {IOCTL_TQ_GET_BOARD_STATUS, &Self::IoctlBoardStatus, kInvalid},

        {IOCTL_TQ_WRITE_REGISTER_LIST, &Self::IoctlWriteRegisterList},
        {IOCTL_TQ_CREATE_TRANSFER_ALIAS, &Self::IoctlCreateTransfer},
        {IOCTL_TQ_DELETE_TRANSFER, &Self::IoctlDeleteTransfer},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Self::IoctlAcquisition},
        {Function(0xC04), &Self::IoctlRefuse},
        {Function(0xC05), &Self::IoctlRefuse},
        {IOCTL_TQ_WRITE_LUT, &Self::IoctlWriteLut},
        {IOCTL_TQ_COM_CONFIG, &Self::IoctlComConfig},
        {Function(0xC0A), &Self::IoctlNotImplemented},
        {Function(0xC0B), &Self::IoctlNotImplemented},
        {IOCTL_TQ_WAIT_EEPROM_IDLE, &Self::IoctlNotImplemented},
        {IOCTL_TQ_READ_BOARD_MEMORY, &Self::IoctlReadBoardMemory},
        {IOCTL_TQ_WRITE_BOARD_MEMORY, &Self::IoctlWriteBoardMemory},
        {IOCTL_TQ_GET_PCI_LOCATION, &Self::IoctlGetPciLocation},
        {IOCTL_TQ_COM_SHUTDOWN, &Self::IoctlNotImplemented},
        {IOCTL_TQ_SELECT_TRANSFER_ROUTINE, &Self::IoctlSelectTransferRoutine},
        {IOCTL_TQ_READ_RATE, &Self::IoctlReadRate},
        {IOCTL_TQ_GET_BOARD_VARIANT, &Self::IoctlBoardVariant},
    };
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(kHandlers);
    return DispatchIoctl(this, kTable, file, code, request);
}

// ---- Transfers ----

int32_t CCorvex2GDevice::IoctlCreateTransfer(const IoRequest& request)
{
    Wire::TransferRequest input{};
    if (request.inputSize < Wire::kMinTransferRequestBytes || request.outputSize < sizeof(uint32_t))
        return kRefused;
    OsMemCopy(&input, request.input, Min<size_t>(request.inputSize, sizeof input));
    if (input.planeCount == 0 || input.planeCount > Wire::kMaxPlanes || input.grabber >= kGrabberCount ||
        request.inputSize < Wire::kTransferRequestHead + 4 * uint64_t{input.planeCount} ||
        input.bufferState < -1 || input.bufferState >= static_cast<int32_t>(Wire::kBufferStateCount))
        return kRefused;
    if (!transferLock_.AcquireShared())
        return kRefused;

    const uint32_t base = GrabberDescriptorBase(kFormat2G, input.grabber);
    CTransfer* transfer = nullptr;
    if (usesHostRoutine_) {
        auto* host = new (NonPagedPool) CTransferInfoHostMemory(
            request.OwnerKey(), base, DmaObject(), kBuild2G.hostPageLimit, kBuild2G.hostDescriptorLimit);
        if (host && !host->IsValid())
            host->Release();
        else
            transfer = host;
    } else {
        auto* local = new (NonPagedPool)
            CTransferInfoLocalMemory(request.OwnerKey(), base, *this, slots_[input.grabber]);
        if (local && !local->IsValid())
            local->Release();
        else
            transfer = local;
    }
    if (!transfer) {
        transferLock_.ReleaseShared();
        return kNoMemory;
    }
    transfer->bufferState = input.bufferState;
    transfer->surfaceSlot = input.bufferState;
    const CRef<CTransfer> owned = CRef<CTransfer>::Adopt(transfer);
    const int32_t index = transfers_.AddEntry(transfer);
    int32_t result = kRefused;
    if (index >= 0) {
        const ChainLimits limits{-1, 0x3FFFC, true};
        if (CDescListBuilder(Buffers(), scratch_.BusAddress(), input, *transfer, limits, kFormat2G).Build())
            result = request.Reply(static_cast<uint32_t>(index));
    }
    transferLock_.ReleaseShared();
    return result;
}

int32_t CCorvex2GDevice::IoctlDeleteTransfer(const IoRequest& request)
{
    uint32_t index;
    if (!transferLock_.AcquireExclusive())
        return kRefused;
    const bool freed = request.Read(index) && transfers_.FreeEntry(index);
    transferLock_.ReleaseExclusive();
    return ResultOf(freed);
}

int32_t CCorvex2GDevice::IoctlSelectTransferRoutine(const IoRequest& request)
{
    Wire::TransferRoutineRequest input;
    if (!request.Read(input))
        return kRefused;
    const bool host = input.useHostMemory != 0 ||
                      (uint64_t{input.imageBytes >> 12} + input.extraDescriptors) > kBuild2G.routineThreshold;
    if (!transferLock_.AcquireExclusive())
        return kRefused;
    int32_t result = kOk;
    if (transfers_.Count() == 0) {
        usesHostRoutine_ = host;
        transferRoutine_ = host ? &Self::StartTransferHost : &Self::StartTransferDirect;
    } else if (host != usesHostRoutine_) {
        result = kRefused;
    }
    transferLock_.ReleaseExclusive();
    return result;
}

// ---- Firmware ----

int32_t CCorvex2GDevice::IoctlLoadFirmware(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    if (isFirmwareLoaded_)
        return kOk;
    // The caller could change its own copy between the checks and their use.
    COwnedArray<uint8_t> image;
    if (request.inputSize == 0 || !image.Allocate(request.inputSize, PagedPool))
        return kRefused;
    OsMemCopy(image.Get(), request.input, request.inputSize);
    configurationId_ = 0;
    image_ = image.Get();
    imageBytes_ = request.inputSize;
    const bool loaded = LoadFirmware();
    image_ = nullptr;
    return ResultOf(loaded);
}

int32_t CCorvex2GDevice::IoctlConfigureFpga(const IoRequest& request)
{
    CGuard guard(deviceSemaphore_);
    uint32_t configuration;
    if (request.inputSize <= sizeof configuration || !request.Read(configuration))
        return kInvalid;
    if (configuration == configurationId_ && isFirmwareLoaded_)
        return kOk;
    COwnedArray<uint8_t> image;
    const uint32_t sizeBytes = request.inputSize - sizeof configuration;
    if (!image.Allocate(sizeBytes, PagedPool))
        return kRefused;
    OsMemCopy(image.Get(), static_cast<const uint8_t*>(request.input) + sizeof configuration, sizeBytes);
    if (!serialPort_ || !serialPort_->Reserve())
        return kInUse;
    configurationId_ = configuration;
    isFirmwareLoaded_ = false;
    image_ = image.Get();
    imageBytes_ = sizeBytes;
    const bool loaded = LoadFirmware();
    serialPort_->Unreserve();
    image_ = nullptr;
    return ResultOf(loaded);
}

// ---- Registers and memory ----

int32_t CCorvex2GDevice::IoctlReadRegister(const IoRequest& request)
{
    uint32_t address;
    if (!request.Read(address) || !request.HasRoomFor<uint32_t>())
        return kRefused;
    CGuard guard(deviceSemaphore_);
    const Register offset{address & 0xFFFFFF};
    switch (address >> 24) {
    case Wire::kRegistersSpace:
        return registers_.Contains(offset) ? request.Reply(registers_.Read(offset)) : kRefused;
    case Wire::kBridgeSpace:
        return bridgeRegisters_.Contains(offset) ? request.Reply(bridgeRegisters_.Read(offset)) : kRefused;
    case Wire::kMailboxSpace: {
        uint32_t word = address << 8;
        return ReadMailbox(word) == kOk ? request.Reply(word) : kRefused;
    }
    default: return kRefused;
    }
}

int32_t CCorvex2GDevice::IoctlWriteRegisterList(const IoRequest& request)
{
    if (request.outputSize == 0 || request.outputSize % 4 != 0)
        return kRefused;
    const uint32_t kind = WordAt(request.output, 0);
    const uint32_t count = request.outputSize / 4 - 1;
    if (kind >= Wire::kMailboxListFirst && kind <= Wire::kMailboxListLast) {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t word = WordAt(request.output, i + 1);
            ReadMailbox(word);
        }
        return kOk;
    }
    if (kind == Wire::kCodeList)
        return codeWriter_->WriteQelCamCode(static_cast<const uint8_t*>(request.output) + 4, count * 4);
    return kRefused;
}

int32_t CCorvex2GDevice::IoctlWriteLut(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || request.outputSize % 4 != 0)
        return kRefused;
    const auto* data = static_cast<const uint8_t*>(request.output);
    uint32_t address = kFormat2G.base + offset;
    for (uint32_t left = request.outputSize; left != 0;) {
        const uint32_t chunk = left < 0x10000 ? left : kLutChunkBytes;
        if (!WriteBoardMemory(address, data, chunk, chunk == left))
            return kRefused;
        data += chunk;
        address += chunk;
        left -= chunk;
    }
    return kOk;
}

const CMemoryResource* CCorvex2GDevice::BoardWindow(uint32_t offset, uint32_t sizeBytes, Register& start)
{
    if (RangeFits(offset, sizeBytes, kWindowBytes) && registers_.Length() >= kWindowBytes) {
        start = {offset};
        return &registers_;
    }
    if (offset >= kFormat2G.base && RangeFits(offset - kFormat2G.base, sizeBytes, kWindowBytes) &&
        window2_.Length() >= kWindowBytes) {
        start = {offset - kFormat2G.base};
        return &window2_;
    }
    return nullptr;
}

int32_t CCorvex2GDevice::IoctlReadBoardMemory(const IoRequest& request)
{
    uint32_t offset;
    Register start;
    if (!request.Read(offset))
        return kRefused;
    const CMemoryResource* window = BoardWindow(offset, request.outputSize, start);
    if (!window)
        return kRefused;
    for (uint32_t i = 0; i < request.outputSize / 4; ++i) {
        const uint32_t word = window->Read(start.At(i, 4));
        OsMemCopy(static_cast<uint8_t*>(request.output) + 4 * i, &word, sizeof word);
    }
    return kOk;
}

int32_t CCorvex2GDevice::IoctlWriteBoardMemory(const IoRequest& request)
{
    uint32_t offset;
    Register start;
    if (!request.Read(offset))
        return kRefused;
    const CMemoryResource* window = BoardWindow(offset, request.outputSize, start);
    if (!window)
        return kRefused;
    CopyToRegisters(request.output, *window, start, request.outputSize / 4);
    return kOk;
}

int32_t CCorvex2GDevice::IoctlReadNvMemory(const IoRequest& request)
{
    return identity_->Read(request);
}

int32_t CCorvex2GDevice::IoctlWriteNvMemory(const IoRequest& request)
{
    return identity_->Write(request);
}

// ---- Identity ----

int32_t CCorvex2GDevice::IoctlGrabberState(const IoRequest& request)
{
    uint32_t grabber;
    if (!request.Read(grabber) || request.outputSize < sizeof colourValues_[0] || grabber >= kGrabberCount)
        return kRefused;
    uint32_t values[3];
    {
        CSpinLockGuard guard(grabberLock_);
        OsMemCopy(values, colourValues_[grabber], sizeof values);
    }
    OsMemCopy(request.output, values, sizeof values);
    return kOk;
}

int32_t CCorvex2GDevice::IoctlReadRate(const IoRequest& request)
{
    uint32_t words[3];
    if (!request.Read(words) || !request.HasRoomFor<uint32_t>() || words[0] >= kGrabberCount)
        return kRefused;
    uint32_t lineBytes;
    {
        CSpinLockGuard guard(grabberLock_);
        lineBytes = GetBytesPerLine(words[0]);
    }
    return request.Reply(lineBytes != 0 ? ReadGrabberCounter(words[0]) / lineBytes : 0);
}

int32_t CCorvex2GDevice::IoctlBoardVariant(const IoRequest& request)
{
    constexpr uint32_t kVariant = 1;
    return request.Reply(kVariant);
}

int32_t CCorvex2GDevice::IoctlBoardStatus(const IoRequest& request)
{
    return request.HasRoomFor<uint32_t>() ? request.Reply(Protocol::kBoardReady) : kInvalid;
}

int32_t CCorvex2GDevice::IoctlComConfig(const IoRequest& request)
{
    uint32_t port = 0;
    if (request.inputSize >= sizeof port)
        (void)request.Read(port);
    return port == 0 && serialPort_ ? serialPort_->Configure() : kRefused;
}

} // namespace Corvex
