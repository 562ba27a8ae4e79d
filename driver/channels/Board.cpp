#include "channels/Board.h"

#include "api/ErrorLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace Driver {

using Protocol::BufferOperation;
using Protocol::BufferState;
using Protocol::BufferStateRequest;

namespace {

/// Ends the text at its first character that is not printable.
void SanitizeText(std::span<char> field)
{
    field.back() = '\0';
    std::fill(std::ranges::find_if(field, [](char c) { return c < ' ' || c > '~'; }), field.end(), '\0');
}

std::string Hexadecimal(uint64_t number)
{
    char text[24];
    return std::string(text,
                       std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(number)));
}

/// Why the kernel would not lock a plane, from the code that its refusal left in errno.
const char* LockRefusal(int error)
{
    switch (error) {
    case ENOMEM:
    case ENOBUFS: return "the kernel is short of memory";
    default:
        return "the kernel refused them: memory that this process has not mapped, or may only read, "
               "cannot take what the board writes";
    }
}

} // namespace

CBoard::CBoard(ModelPtr model)
{
    if (model)
        Dynamic().SetModel(std::move(model));
}

CBoard::~CBoard()
{
    SysCloseDevice(descriptor_);
}

TqStatus CBoard::OpenDevice(const char* baseName, int deviceIndex)
{
    deviceName_ = baseName + std::to_string(deviceIndex);
    return SysOpenDevice(descriptor_, baseName, deviceIndex) ? TQ_OK : TQ_NO_BOARD_FOUND;
}

TqStatus CBoard::Open(int deviceIndex)
{
    TqStatus status = TQ_OK;
    state_ = AttachSharedState(GetBoardKey(deviceIndex), status);
    TQ_TRY(status);
    TQ_TRY(CreateStateLock());
    return LoadFirmware();
}

void CBoard::Close()
{
    const std::lock_guard lock(GetLock());
    Retire();
}

uint64_t CBoard::GetBoardKey(int deviceIndex) const
{
    return MakeHandle(HandleClass::Board, static_cast<uint32_t>(GetBoardKind() << 16 | deviceIndex));
}

CommonMemoryPtr<BoardStateBlock> CBoard::AttachSharedState(uint64_t key, TqStatus& status)
{
    return AttachSharedBlock<BoardStateBlock>(key, status);
}

TqStatus CBoard::CreateStateLock()
{
    CMutex& mutex = stateLock_.emplace(GetLock(), *state_).Mutex();
    if (!mutex.IsValid())
        return TQ_INTERNAL_ERROR;
    const std::lock_guard lock(GetLock());
    Dynamic().ShareValues(state_->modelValues, mutex);
    return TQ_OK;
}

const char* CBoard::GetBoardTypeName() const
{
    const char* name = FindItemName(Registered(TQ_BoardType).items, GetBoardType());
    return name ? name : "";
}

void CBoard::SanitizeIdentity(BoardIdentity& identity)
{
    if (identity.serialNumber > INT32_MAX)
        identity.serialNumber = 0;
    SanitizeText(identity.name);
    SanitizeText(identity.evolution);
}

TqStatus CBoard::GetBoardTopology(int32_t& topology)
{
    return GetInt(FindParamById(TQ_BoardTopology), topology);
}

TqStatus CBoard::GetGrabberConfig(int32_t& configuration)
{
    return GetInt(FindParamById(TQ_GrabberConfig), configuration);
}

TqStatus CBoard::GetApplicationTimeout(uint32_t& seconds)
{
    seconds = 0;
    return TQ_OK;
}

TqStatus CBoard::SetApplicationTimeout(uint32_t seconds)
{
    const int timeout = FindModelParam("WatchdogTimeout_s", SymbolType::Integer);
    return timeout == kNoParameter ? TQ_OK : SetParamByIndex(timeout, seconds);
}

bool CBoard::DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t outputSize)
{
    return SysDeviceIoControl(descriptor_, code, input, inputSize, output, outputSize);
}

TqStatus CBoard::WriteCommands(std::span<const uint32_t> words)
{
    // The request only reads its output buffer.
    const bool isSent =
        DeviceIo(IOCTL_TQ_WRITE_REGISTER_LIST, nullptr, 0, const_cast<uint32_t*>(words.data()),
                 static_cast<uint32_t>(words.size_bytes()));
    return isSent ? TQ_OK : TQ_IO_ERROR;
}

// ---- Event queues ----

TqStatus CBoard::CreateEventQueue(uint32_t kind, uint32_t& queue)
{
    return Exchange(IOCTL_TQ_CREATE_EVENT_LIST, Protocol::CreateEventListRequest{kind, 0}, queue);
}

TqStatus CBoard::DeleteEventQueue(uint32_t queue)
{
    return Send(IOCTL_TQ_DELETE_EVENT_LIST, queue);
}

TqStatus CBoard::GetEvent(uint32_t queue, KernelEvent& event)
{
    event = Protocol::kNoEvent;
    return Exchange(IOCTL_TQ_WAIT_EVENT, queue, event);
}

TqStatus CBoard::AbortEventQueue(uint32_t queue)
{
    return Send(IOCTL_TQ_WAKE_EVENT_LIST, queue);
}

// ---- Surfaces ----

std::optional<uint32_t> CBoard::TakeSurfaceSlot()
{
    const std::lock_guard lock(StateLock());
    auto& slots = state_->surfaceSlots;
    if (std::ranges::all_of(slots, &SharedOwner::IsOwned))
        std::ranges::for_each(slots, &SharedOwner::PurgeIfOwnerDead);
    const auto free = std::ranges::find_if_not(slots, &SharedOwner::IsOwned);
    if (free == slots.end() || !free->Acquire())
        return std::nullopt;
    return static_cast<uint32_t>(free - slots.begin());
}

/// On failure the registration counts the planes that were locked, and the log says which was not.
TqStatus CBoard::LockPlanes(SurfaceRegistration& registration, uint32_t planeCount, TqHandle surface)
{
    for (uint32_t& p = registration.planeCount; p < planeCount; ++p) {
        const SurfacePlane& plane = registration.planes[p];
        const Protocol::LockBufferRequest request{reinterpret_cast<uintptr_t>(plane.address),
                                                  plane.sizeBytes};
        const TqStatus status = Exchange(IOCTL_TQ_LOCK_USER_BUFFER, request, registration.buffers[p]);
        if (status != TQ_OK) {
            const int error = errno;
            LogError("the board " + deviceName_ + " cannot lock the " + std::to_string(plane.sizeBytes) +
                         " bytes of plane " + std::to_string(p) + " of surface " + Hexadecimal(surface) +
                         " at " + Hexadecimal(request.address) + " for its DMA: " + LockRefusal(error),
                     status);
            return status;
        }
    }
    return TQ_OK;
}

void CBoard::ReleaseRegistration(const SurfaceRegistration& registration)
{
    for (uint32_t p = 0; p < registration.planeCount; ++p)
        Send(IOCTL_TQ_FREE_BUFFER, registration.buffers[p]);
    state_->surfaceSlots[registration.slot].Release();
}

TqStatus CBoard::RegisterSurface(CSurface& surface, uint32_t planeCount)
{
    const auto slot = TakeSurfaceSlot();
    if (!slot)
        return TQ_NO_MORE_RESOURCES;

    const std::lock_guard lock(surface.GetLock());
    SurfaceRegistration registration{this, *slot, 0, surface.GetPlanes(), {}};
    const auto state =
        static_cast<uint32_t>(surface.IsReserved() ? BufferState::Reserved : BufferState::Free);
    TqStatus status = LockPlanes(registration, planeCount, surface.GetHandle());
    if (status == TQ_OK)
        status =
            Send(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::Initialise, *slot, 0, state});
    if (status == TQ_OK)
        surface.SetRegistration(registration);
    else
        ReleaseRegistration(registration);
    return status;
}

void CBoard::UnregisterSurface(CSurface& surface)
{
    if (const auto registration = surface.GetRegistration()) {
        surface.SetRegistration(std::nullopt);
        ReleaseRegistration(*registration);
    }
}

std::optional<SurfaceRegistration> CBoard::GetRegisteredSurface(int surfaceIndex) const
{
    const auto surface = SurfaceTable().GetSlot(static_cast<uint32_t>(surfaceIndex));
    const auto registration = surface ? surface->GetRegistration() : std::nullopt;
    return registration && registration->owner == this ? registration : std::nullopt;
}

TqStatus CBoard::GetBufferState(uint32_t slot, BufferState& state)
{
    return Exchange(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetState, slot, 0, 0}, state);
}

TqStatus CBoard::SetBufferState(uint32_t slot, BufferState state)
{
    const BufferStateRequest request{BufferOperation::SetState, slot, 0, static_cast<uint32_t>(state)};
    if (Send(IOCTL_TQ_BUFFER_STATE, request) == TQ_OK)
        return TQ_OK;
    const bool isFilling = GetBufferState(slot, state) == TQ_OK && state == BufferState::Filling;
    return isFilling ? TQ_IN_USE : TQ_IO_ERROR;
}

TqStatus CBoard::GetFillTime(uint32_t slot, uint64_t& timeUs)
{
    return Exchange(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetFillTime, slot, 0, 0},
                    timeUs);
}

TqStatus CBoard::GetTransferReport(uint32_t, int32_t& report)
{
    report = TQ_TransferReport_OK;
    return TQ_OK;
}

} // namespace Driver
