#include "vantor-video-bridge-zanthe/v3/V3Device.h"

using namespace Protocol;

namespace V3 {
namespace {

constexpr uint32_t kRegisterWindowBytes = 0x40000;
constexpr uint32_t kFifoWindowStart = 0x40000000;
constexpr uint32_t kSpaceShift = 24;
constexpr uint32_t kRegisterSpace = 0x00;
constexpr uint32_t kCommandSpace = 0xF1;

} // namespace

int32_t CV3Device::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    constexpr uint32_t kFamilyLength = 25;
    static constexpr IoctlEntry<Self> kRows[] = {
        {IOCTL_TQ_LOCK_USER_BUFFER, &Self::IoctlLockBuffer},
        {IOCTL_TQ_FREE_BUFFER, &Self::IoctlFreeBuffer},
        {IOCTL_TQ_CREATE_EVENT_LIST, &Self::IoctlCreateList},
        {IOCTL_TQ_DELETE_EVENT_LIST, &Self::IoctlDeleteList},
        {IOCTL_TQ_WAIT_EVENT, &Self::IoctlWaitEvent},
        {IOCTL_TQ_BUFFER_STATE, &Self::IoctlBufferState},
        {IOCTL_TQ_CLUSTER_REQUEST, &Self::IoctlCluster},
        {IOCTL_TQ_WRITE_NVMEMORY, &Self::IoctlWriteNv},
        {IOCTL_TQ_READ_NVMEMORY, &Self::IoctlReadNv},
        {IOCTL_TQ_CREATE_TRANSFER, &Self::IoctlCreateTransfer},
        {IOCTL_TQ_READ_REGISTER, &Self::IoctlReadRegister},
        {IOCTL_TQ_LOAD_FIRMWARE, &Self::IoctlLoadFirmware},
        {IOCTL_TQ_POST_EVENT, &Self::IoctlPostEvent},
        {IOCTL_TQ_CONFIGURE_FPGA, &Self::IoctlConfigureFpga},
        {IOCTL_TQ_GET_PCI_IDS, &Self::IoctlPciIds},
        {IOCTL_TQ_WAKE_EVENT_LIST, &Self::IoctlWakeEventList},
        {IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, &Self::IoctlAllocateKernelBuffer, kInvalid},
        {IOCTL_TQ_GET_BOARD_STATUS, &Self::IoctlBoardStatus, kInvalid},
        {IOCTL_TQ_WRITE_REGISTER_LIST, &Self::IoctlWriteRegisterList},
        {IOCTL_TQ_CREATE_TRANSFER_V3, &Self::IoctlCreateTransfer},
        {IOCTL_TQ_DELETE_TRANSFER, &Self::IoctlDeleteTransfer},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Self::IoctlControl},
        {IOCTL_TQ_WRITE_EEPROM_BLOCK, &Self::IoctlRefuse},
        {IOCTL_TQ_READ_EEPROM_BLOCK, &Self::IoctlRefuse},
        {IOCTL_TQ_WRITE_LUT, &Self::IoctlWriteLut},
        {IOCTL_TQ_COM_CONFIG, &Self::IoctlComConfig},
        {IOCTL_TQ_READ_BOARD_MEMORY, &Self::IoctlReadBoardMemory},
        {IOCTL_TQ_WRITE_BOARD_MEMORY, &Self::IoctlWriteBoardMemory},
        {IOCTL_TQ_GET_PCI_LOCATION, &Self::IoctlGetPciLocation},
        {IOCTL_TQ_COM_SHUTDOWN, &Self::IoctlComShutdown},
        {IOCTL_TQ_SELECT_TRANSFER_ROUTINE, &Self::IoctlRefuse},
    };

    static constexpr IoctlTable<Self, kFamilyLength> kTable{kRows};
    return DispatchIoctl(this, kTable, file, code, request);
}

int32_t CV3Device::IoctlBoardStatus(const IoRequest& request)
{
    return request.HasRoomFor<uint32_t>() ? IoctlGetBoardStatus(request) : kInvalid;
}

int32_t CV3Device::IoctlPciIds(const IoRequest& request)
{
    if (!request.HasRoomFor<Protocol::PciIds>())
        return kRefused;
    const uint32_t ids[] = {Info().vendorId, Info().deviceId, Info().subsystemVendorId, Info().subsystemId};
    OsMemCopy(request.output, ids, sizeof ids);
    return kOk;
}

// ---- Event lists ----

/// These cores want the whole record, although they read only its kind.
int32_t CV3Device::IoctlCreateList(const IoRequest& request)
{
    return request.inputSize >= sizeof(CreateEventListRequest) ? IoctlCreateEventList(request) : kRefused;
}

int32_t CV3Device::IoctlDeleteList(const IoRequest& request)
{
    uint32_t index;
    const int32_t result = IoctlDeleteEventList(request);
    if (result == kOk && request.Read(index)) {
        CSpinLockGuard guard(channelLock_);
        for (COwned<DmaChannel>& channel : channels_)
            channel->ForgetEventList(static_cast<int32_t>(index));
    }
    return result;
}

// ---- Registers and board memory ----

int32_t CV3Device::IoctlReadRegister(const IoRequest& request)
{
    uint32_t address;
    if (!request.Read(address) || !request.HasRoomFor<uint32_t>())
        return kRefused;
    const uint32_t offset = address & 0xFFFFFF;
    switch (address >> kSpaceShift) {
    case kRegisterSpace: {
        const Register reg{offset};
        return registers_.Contains(reg) ? request.Reply(registers_.Read(reg)) : kRefused;
    }
    case kCommandSpace: {
        const int32_t answer = SendBoardCommand(address << 8);
        return answer < 0 ? kRefused : request.Reply(static_cast<uint32_t>(answer));
    }
    default: return kRefused;
    }
}

int32_t CV3Device::IoctlWriteRegisterList(const IoRequest& request)
{
    if (request.outputSize == 0 || request.outputSize % sizeof(uint32_t) != 0)
        return kRefused;
    const auto* words = static_cast<const uint32_t*>(request.output);
    const uint32_t count = request.outputSize / sizeof(uint32_t);
    if (words[0] != kBoardCommandList)
        return codeDispatcher_.WriteQelCamCode(words, request.outputSize);
    for (uint32_t index = 1; index < count; ++index)
        SendBoardCommand(words[index]);
    return kOk;
}

const CMemoryResource* CV3Device::LocateWindow(const IoRequest& request, Register& start)
{
    uint32_t offset;
    if (!request.Read(offset))
        return nullptr;
    const uint64_t end = uint64_t{offset} + request.outputSize;
    if (end <= kRegisterWindowBytes) {
        start = Register{offset};
        return &registers_;
    }
    if (offset >= kFifoWindowStart && end <= uint64_t{kFifoWindowStart} + kRegisterWindowBytes) {
        start = Register{offset - kFifoWindowStart};
        return &Bar(kFifoBar);
    }
    return nullptr;
}

int32_t CV3Device::IoctlReadBoardMemory(const IoRequest& request)
{
    Register start{0};
    const CMemoryResource* window = LocateWindow(request, start);
    if (!window || !window->Contains(start, request.outputSize))
        return kRefused;
    auto* words = static_cast<uint8_t*>(request.output);
    for (uint32_t index = 0; index < request.outputSize / sizeof(uint32_t); ++index) {
        const uint32_t word = window->Read(Register{start.offset + index * uint32_t{sizeof word}});
        OsMemCopy(words + index * sizeof word, &word, sizeof word);
    }
    return kOk;
}

int32_t CV3Device::IoctlWriteBoardMemory(const IoRequest& request)
{
    Register start{0};
    const CMemoryResource* window = LocateWindow(request, start);
    if (!window || !window->Contains(start))
        return kRefused;
    CopyToRegisters(request.output, *window, start, request.outputSize / sizeof(uint32_t));
    return kOk;
}

int32_t CV3Device::IoctlWriteLut(const IoRequest& request)
{
    constexpr uint32_t kLutUnitBytes = 8;
    uint32_t address;
    if (!request.Read(address) || request.outputSize % kLutUnitBytes != 0)
        return kRefused;
    for (uint32_t engine = 0; engine < model_.engineCount; ++engine) {
        if (!EngineAt(engine).writer.WriteBlock(request.output, address, request.outputSize))
            return kRefused;
    }
    return kOk;
}

// ---- Serial ports ----

int32_t CV3Device::IoctlComConfig(const IoRequest& request)
{
    uint32_t port = 0;
    if (request.inputSize >= sizeof port && !request.Read(port))
        return kRefused;
    CComPortCslDevice* device = Port(port);
    return device ? device->Configure() : kRefused;
}

int32_t CV3Device::IoctlComShutdown(const IoRequest&)
{
    return model_.hasSerialPorts ? kNotImplemented : kRefused;
}

// ---- Surfaces, channels and transfers ----

int32_t CV3Device::IoctlBufferState(const IoRequest& request)
{
    BufferStateRequest query;
    if (!request.Read(query) || query.operation == BufferOperation::GetFieldKind ||
        query.operation == BufferOperation{4} || query.plane >= Surfaces::kMaxPlanes)
        return kRefused;
    return surfaces_.Serve(query, request, channelLock_);
}

int32_t CV3Device::IoctlCluster(const IoRequest& request)
{
    ClusterRequest query;
    if (!request.Read(query) || query.cluster >= kChannelCount)
        return kRefused;
    return channels_[query.cluster]->Ring().Serve(query, request, channelLock_);
}

int32_t CV3Device::IoctlControl(const IoRequest& request)
{
    ControlRequest control;
    if (!request.Read(control) || control.channel >= kChannelCount)
        return kRefused;
    const uint64_t extra =
        control.transferCount > 0 ? uint64_t{control.transferCount - 1} * sizeof(uint32_t) : 0;
    if (sizeof(ControlRequest) + extra > request.inputSize)
        return kRefused;
    DmaChannel& channel = *channels_[control.channel];
    int32_t result = kRefused;
    switch (control.operation) {
    case kStartChannel: result = StartChannel(channel, control, request); break;
    case kStopChannel: {
        CSpinLockGuard guard(channelLock_);
        channel.Stop(false);
        result = kOk;
        break;
    }
    case kAttachEventList: {
        CSpinLockGuard guard(channelLock_);
        if (!channel.IsActive()) {
            channel.SetEventList(EventLists()[control.eventList] ? static_cast<int32_t>(control.eventList)
                                                                 : -1);
            result = kOk;
        }
        break;
    }
    default: break;
    }
    if (control.operation == kStopChannel)
        channel.CancelTimer();
    DropDeletedTransfers();
    return result;
}

int32_t CV3Device::StartChannel(DmaChannel& channel, const ControlRequest& control, const IoRequest& request)
{
    if (control.transferCount == 0 || control.firstSlot >= control.transferCount)
        return kRefused;
    COwned<Surfaces::TransferSet> set;
    const void* indexes = static_cast<const uint8_t*>(request.input) + offsetof(ControlRequest, transfers);
    if (const int32_t result =
            transfers_.Collect(indexes, control.transferCount, control.fallbackTransfer, set))
        return result;
    const int32_t eventList = EventLists()[control.eventList] ? static_cast<int32_t>(control.eventList) : -1;

    CSpinLockGuard guard(channelLock_);
    if (channel.IsActive())
        return kRefused;
    channel.SetEventList(eventList);
    return ResultOf(channel.Start(control, set, request.OwnerKey()));
}

void CV3Device::DropDeletedTransfers()
{
    for (COwned<DmaChannel>& channel : channels_) {
        for (;;) {
            Surfaces::TransferRef deleted;
            {
                CSpinLockGuard guard(channelLock_);
                if (!channel->TakeDeleted(deleted))
                    break;
            }
        }
    }
}

int32_t CV3Device::IoctlCreateTransfer(const IoRequest& request)
{
    TransferRequest description{};
    if (request.inputSize < kMinTransferRequestBytes)
        return kRefused;
    OsMemCopy(&description, request.input, Min<uint32_t>(request.inputSize, sizeof description));
    const uint32_t planes = description.planeCount;
    if (planes == 0 || planes > Surfaces::kMaxPlanes ||
        uint64_t{offsetof(TransferRequest, buffers)} + uint64_t{planes} * sizeof(uint32_t) >
            request.inputSize ||
        !Surfaces::CSurfaceTable::IsValidInRequest(description.surfaceSlot) ||
        StatusRecordBytes(description.statusKind) == 0 || !engines_[0])
        return kRefused;
    // The index goes out only with a built chain; a transfer that failed goes with its file.
    return transfers_.CreateTransfer(
        request, [&] { return NewTransfer(request.OwnerKey(), description); },
        [&](Surfaces::Transfer& transfer) {
            return BuildChains(transfer, description) ? Surfaces::ChainResult::kBuilt
                                                      : Surfaces::ChainResult::kFailedUnnamed;
        });
}

int32_t CV3Device::IoctlDeleteTransfer(const IoRequest& request)
{
    const int32_t result = transfers_.DeleteTransfer(request);
    DropDeletedTransfers();
    return result;
}

} // namespace V3
