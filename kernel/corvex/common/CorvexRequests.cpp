// The requests that every Corvex 2G and 3G board serves alike.
#include "corvex/common/CorvexDevice.h"
#include "corvex/common/Registers.h"

namespace Corvex {

namespace Wire = Protocol::Corvex;

namespace {

constexpr uint32_t kWindowBytes = 0x40000;

uint32_t WordAt(const void* words, uint32_t index)
{
    uint32_t word;
    OsMemCopy(&word, static_cast<const uint8_t*>(words) + 4 * index, sizeof word);
    return word;
}

} // namespace

CTransfer* CCorvexBoardDevice::TransferAt(const GrabberCore& grabber, int32_t position)
{
    if (position < 0 || position >= grabber.count || !grabber.surfaces)
        return nullptr;
    return grabber.surfaces[position].Get();
}

int32_t CCorvexBoardDevice::IoctlCluster(const IoRequest& request)
{
    Protocol::ClusterRequest input;
    if (!request.Read(input) || input.cluster >= kGrabberCount || static_cast<uint32_t>(input.operation) > 6)
        return kRefused;
    GrabberCore& grabber = GrabberAt(input.cluster);
    struct ViewContext {
        CCorvexBoardDevice* device;
        GrabberCore* grabber;
    } context{this, &grabber};
    // Built under the lock, since it copies the grabber's settings.
    const auto view = [&context, &grabber]() -> ClusterView {
        return {[](void* raw, int32_t position) -> BufferStateRecord* {
                    auto* c = static_cast<ViewContext*>(raw);
                    return c->device->StateOf(TransferAt(*c->grabber, position));
                },
                &context,
                grabber.count,
                grabber.acquisitionId,
                grabber.modeFlags,
                &grabber.lastConsumer2Take,
                &grabber.lastConsumer1Take};
    };

    switch (static_cast<uint32_t>(input.operation)) {
    case 0: return SetNextSurface(input);
    case 3:
    case 4: {
        if (!request.HasRoomFor<Protocol::ClusterFetchReply>())
            return kRefused;
        Protocol::ClusterFetchReply reply;
        {
            CSpinLockGuard guard(grabberLock_);
            reply = TakeFilledSurface(view(), input.operation == Protocol::ClusterOperation::FetchNewest,
                                      input.reader, input.tickStamp);
        }
        return request.Reply(reply);
    }
    case 5: {
        CSpinLockGuard guard(grabberLock_);
        if (generation_.refusesReleaseOutsideList && (input.position < 0 || input.position >= grabber.count))
            return kRefused;
        ReleaseSurface(view(), input.position, input.reader, input.tickStamp);
        return kOk;
    }
    case 6: {
        CSpinLockGuard guard(grabberLock_);
        grabber.modeFlags = input.flags;
        return kOk;
    }
    default: return kRefused;
    }
}

bool CCorvexBoardDevice::HoldTransfers(const IoRequest& request, const Wire::AcquisitionRequest& input,
                                       GrabberList& list)
{
    if (!list.surfaces.Allocate(input.count, NonPagedPool))
        return false;
    const auto* indexes = static_cast<const uint8_t*>(request.input) + sizeof input;
    for (uint32_t i = 0; i < input.count; ++i) {
        uint32_t index;
        OsMemCopy(&index, indexes + 4 * i, sizeof index);
        list.surfaces[i] = transfers_.Acquire(index);
    }
    list.fallback = transfers_.Acquire(static_cast<uint32_t>(input.defaultTransfer));
    return true;
}

bool CCorvexBoardDevice::ReadAcquisitionRequest(const IoRequest& request, Wire::AcquisitionRequest& input)
{
    return request.inputSize >= Wire::kMinAcquisitionRequestBytes && request.Read(input) &&
           input.grabber < kGrabberCount && static_cast<uint32_t>(input.operation) <= 6 &&
           (input.count == 0 || request.inputSize >= sizeof input + 4 * uint64_t{input.count});
}

// ---- Transfers ----

int32_t CCorvexBoardDevice::IoctlCreateTransfer(const IoRequest& request)
{
    Wire::TransferRequest input{};
    if (request.inputSize < Wire::kMinTransferRequestBytes || request.outputSize < sizeof(uint32_t))
        return kRefused;
    OsMemCopy(&input, request.input, Min<size_t>(request.inputSize, sizeof input));
    if (input.planeCount == 0 || input.planeCount > Wire::kMaxPlanes || input.grabber >= kGrabberCount ||
        request.inputSize < Wire::kTransferRequestHead + 4 * uint64_t{input.planeCount} ||
        input.bufferState < -1 || input.bufferState >= static_cast<int32_t>(Wire::kBufferStateCount))
        return kRefused;
    const CSharedGuard hold(transferLock_);
    if (!hold.IsHeld())
        return kRefused;

    const uint32_t base = GrabberDescriptorBase(generation_.format, input.grabber);
    CTransfer* transfer = nullptr;
    if (usesHostRoutine_) {
        auto* host = new (NonPagedPool) CTransferInfoHostMemory(
            request.OwnerKey(), base, DmaObject(), kBuild.hostPageLimit, kBuild.hostDescriptorLimit);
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
    if (!transfer)
        return kNoMemory;
    transfer->bufferState = input.bufferState;
    transfer->surfaceSlot = input.bufferState;
    const CRef<CTransfer> owned = CRef<CTransfer>::Adopt(transfer);
    const int32_t index = transfers_.AddEntry(transfer);
    if (index < 0)
        return kRefused;
    const ChainLimits limits{input.planeCount == 1 ? -1 : GetMaxPlanarBlockSize(), GetMaxTransferSize(),
                             !MayDescriptorsSpanSeveralLines()};
    if (!CDescListBuilder(Buffers(), scratch_.BusAddress(), input, *transfer, limits, generation_.format)
             .Build())
        return kRefused;
    return request.Reply(static_cast<uint32_t>(index));
}

int32_t CCorvexBoardDevice::IoctlDeleteTransfer(const IoRequest& request)
{
    uint32_t index;
    const CExclusiveGuard hold(transferLock_);
    return ResultOf(hold.IsHeld() && request.Read(index) && transfers_.FreeEntry(index));
}

int32_t CCorvexBoardDevice::IoctlSelectTransferRoutine(const IoRequest& request)
{
    Wire::TransferRoutineRequest input;
    if (!request.Read(input))
        return kRefused;
    const bool host = input.useHostMemory != 0 ||
                      (uint64_t{input.imageBytes >> 12} + input.extraDescriptors) > kBuild.routineThreshold;
    const CExclusiveGuard hold(transferLock_);
    if (!hold.IsHeld())
        return kRefused;
    if (transfers_.Count() != 0)
        return host == usesHostRoutine_ ? kOk : kRefused;
    usesHostRoutine_ = host;
    OnHostRoutineChosen(host);
    return kOk;
}

// ---- Firmware ----

int32_t CCorvexBoardDevice::IoctlLoadFirmware(const IoRequest& request)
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

int32_t CCorvexBoardDevice::IoctlConfigureFpga(const IoRequest& request)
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
    if (!ReserveComPort())
        return kInUse;
    configurationId_ = configuration;
    isFirmwareLoaded_ = false;
    image_ = image.Get();
    imageBytes_ = sizeBytes;
    const bool loaded = LoadFirmware();
    ReleaseComPort();
    image_ = nullptr;
    return ResultOf(loaded);
}

// ---- Registers and memory ----

int32_t CCorvexBoardDevice::IoctlReadRegister(const IoRequest& request)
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

int32_t CCorvexBoardDevice::IoctlWriteRegisterList(const IoRequest& request)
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

int32_t CCorvexBoardDevice::IoctlWriteLut(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || request.outputSize % 4 != 0)
        return kRefused;
    return WriteBoardMemoryBlock(request.output, request.outputSize, offset);
}

const CMemoryResource* CCorvexBoardDevice::BoardWindow(uint32_t offset, uint32_t sizeBytes, Register& start)
{
    if (RangeFits(offset, sizeBytes, kWindowBytes) && registers_.Length() >= kWindowBytes) {
        start = {offset};
        return &registers_;
    }
    if (offset >= kBoardMemoryBase && RangeFits(offset - kBoardMemoryBase, sizeBytes, kWindowBytes) &&
        window2_.Length() >= kWindowBytes) {
        start = {offset - kBoardMemoryBase};
        return &window2_;
    }
    return nullptr;
}

int32_t CCorvexBoardDevice::IoctlReadBoardMemory(const IoRequest& request)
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

int32_t CCorvexBoardDevice::IoctlWriteBoardMemory(const IoRequest& request)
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

// ---- Identity ----

int32_t CCorvexBoardDevice::IoctlBoardVariant(const IoRequest& request)
{
    constexpr uint32_t kVariant = 1;
    return request.Reply(kVariant);
}

int32_t CCorvexBoardDevice::IoctlBoardStatus(const IoRequest& request)
{
    return request.HasRoomFor<uint32_t>() ? request.Reply(Protocol::kBoardReady) : kInvalid;
}

int32_t CCorvexBoardDevice::IoctlComConfig(const IoRequest& request)
{
    uint32_t port = 0;
    if (request.inputSize >= sizeof port)
        (void)request.Read(port);
    return port < kMaxSerialPorts && serialPorts_[port] ? serialPorts_[port]->Configure() : kRefused;
}

int32_t CCorvexBoardDevice::IoctlBufferState(const IoRequest& request)
{
    return states_ ? ServeBufferState(states_.Get(), request, grabberLock_) : kRefused;
}

} // namespace Corvex
