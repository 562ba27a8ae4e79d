#include "CFilter.h"

#include "CWatchdogExtender.h"

namespace Bt878 {
namespace {

using Protocol::BufferOperation;

/// A getter of IOCTL_TQ_BUFFER_STATE for a surface that has no record.
int32_t ReplyForUnknownSurface(BufferOperation operation, const IoRequest& request)
{
    switch (operation) {
    case BufferOperation::GetPlaneSize:
    case BufferOperation::GetFrameNumber: return request.Reply(~uint32_t{0});
    case BufferOperation::GetFillTime: return request.Reply(~uint64_t{0});
    case BufferOperation::GetState:
    case BufferOperation::GetFieldKind: return kRefused;
    default: return kInvalid;
    }
}

int32_t ReplyFromSurface(const Protocol::BufferStateRequest& query, const CSurfaceInfo& surface,
                         const IoRequest& request)
{
    switch (query.operation) {
    case BufferOperation::GetState: return request.Reply(surface.state);
    case BufferOperation::GetPlaneSize: return request.Reply(surface.planeBytes[query.plane]);
    case BufferOperation::GetFrameNumber: return request.Reply(surface.frameNumber);
    case BufferOperation::GetFieldKind: return request.Reply(surface.fieldKind);
    case BufferOperation::GetFillTime: return request.Reply(surface.fillTimeUs);
    case BufferOperation::GetFifoError: return request.Reply(uint32_t{surface.fifoError});
    default: return kInvalid;
    }
}

} // namespace

CFilter::CFilter(CardRegistry& cards, CScheduler& scheduler)
    : CBaseDevice("UniTQFilter", 0), cards_(cards), scheduler_(scheduler), buffers_(cards)
{
}

CFilter::~CFilter()
{
    DeleteChannels([](const CChannel&) { return true; });
    if (major_ >= 0) {
        tq_unregister_device(major_, Name());
    }
}

bool CFilter::Register()
{
    major_ = tq_register_device(Name());
    return major_ >= 0;
}

// ---- Processes ----

int32_t CFilter::Open(FileSlot& file)
{
    file = lastProcessNumber_.Increment();
    const bool hasCards = RegisterCards();
    cards_.ForEachCard([](CKorvCard& card) {
        if (card.IsExposed()) {
            card.EnableGrabberInterrupts();
        }
    });
    return ResultOf(hasCards);
}

bool CFilter::RegisterCards()
{
    const CGuard lock(openSemaphore_);
    if (!cardsRegistered_) {
        cards_.ForEachCard([this](CKorvCard& card) {
            if (card.IsExposed()) {
                scheduler_.AddCard(card);
            }
        });
        cardsRegistered_ = cards_.Count() != 0;
    }
    return cardsRegistered_;
}

int32_t CFilter::Release(const FileSlot& file)
{
    const auto owner = static_cast<uint32_t>(file);
    {
        const CGuard lock(channelSemaphore_);
        for (CChannel& channel : channels_) {
            if (channel.Owner() == owner) {
                channel.StopAndWait();
            }
        }
        DeleteChannels([&](const CChannel& channel) { return channel.Owner() == owner; });
    }
    buffers_.FreeOwnedBy(owner);
    scheduler_.RemoveProcessEventLists(owner);
    return 0;
}

void CFilter::ForgetCard(uint32_t slot)
{
    const CGuard lock(channelSemaphore_);
    DeleteChannels([&](const CChannel& channel) { return channel.Header().card == slot; });
    scheduler_.RemoveCard(*cards_[slot]);
}

// ---- Dispatch ----

int32_t CFilter::Ioctl(FileSlot* file, uint32_t code, const TqDeviceIoRequest& envelope)
{
    // A buffer without an address counts as empty, which every handler that needs it refuses.
    const IoRequest request{
        .file = file,
        .input = UserPointer(envelope.inputAddress),
        .inputSize = envelope.inputAddress != 0 ? envelope.inputSize : 0,
        .output = UserPointer(envelope.outputAddress),
        .outputSize = envelope.outputAddress != 0 ? envelope.outputSize : 0,
    };
    return Dispatch(code, request);
}

int32_t CFilter::Dispatch(uint32_t code, const IoRequest& request)
{
    switch (code) {
    case IOCTL_TQ_LOCK_USER_BUFFER: return buffers_.LockUserBuffer(request);
    case IOCTL_TQ_ALLOCATE_KERNEL_BUFFER: return buffers_.AllocateKernelBuffer(request);
    case IOCTL_TQ_FREE_BUFFER: return buffers_.FreeBuffer(request);
    case IOCTL_TQ_BUFFER_STATE: return ServeBufferState(request);
    case IOCTL_TQ_CLUSTER_REQUEST: return ServeCluster(request);

    case IOCTL_TQ_CREATE_EVENT_LIST: return CreateEventList(request);
    case IOCTL_TQ_DELETE_EVENT_LIST:
    case IOCTL_TQ_WAIT_EVENT:
    case IOCTL_TQ_WAKE_EVENT_LIST: return ServeEventList(code, request);
    case IOCTL_TQ_ADD_BOARD_EVENT: return ChangeBoardEvent(request, true);
    case IOCTL_TQ_REMOVE_BOARD_EVENT: return ChangeBoardEvent(request, false);

    case IOCTL_TQ_FILTER_GET_BOARD_COUNT: return GetBoardCount(request);
    case IOCTL_TQ_FILTER_GET_BOARD_TYPES: return GetBoardTypes(request);
    case IOCTL_TQ_FILTER_GET_CARD_INFO: return GetCardInfo(request);
    case IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT: return SetApplicationTimeout(request);
    case IOCTL_TQ_GET_BOARD_STATUS: return GetBoardStatus(request);
    case IOCTL_TQ_READ_REGISTER: return ReadRegister(request);
    case IOCTL_TQ_READ_NVMEMORY:
    case IOCTL_TQ_WRITE_NVMEMORY:
    case IOCTL_TQ_PROGRAM_HFM: return ForwardToCard(code, request);

    case IOCTL_TQ_FILTER_SETUP_CHANNEL: return SetupChannel(request);
    case IOCTL_TQ_FILTER_UPDATE_CHANNEL: return UpdateChannel(request);
    case IOCTL_TQ_FILTER_WRITE_REGISTER_LIST: return WriteRegisterList(request);
    case IOCTL_TQ_CREATE_TRANSFER: return CreateTransfer(request);
    case IOCTL_TQ_DELETE_CHANNEL_ENTRY: return DeleteChannelEntry(request);
    case IOCTL_TQ_SCHEDULE_ACQUISITION: return Schedule(request);
    default: return kInvalid;
    }
}

// ---- Cards ----

int32_t CFilter::GetBoardCount(const IoRequest& request)
{
    return request.HasRoomFor<uint32_t>() ? request.Reply(cards_.Count()) : kInvalid;
}

int32_t CFilter::GetBoardTypes(const IoRequest& request)
{
    const uint32_t sizeBytes = cards_.Count() * sizeof(CardType);
    if (request.output == nullptr || request.outputSize < sizeBytes) {
        return kInvalid;
    }
    CardType types[CardRegistry::kCapacity];
    for (uint32_t slot = 0; slot < cards_.Count(); ++slot) {
        const CKorvCard* card = cards_[slot];
        types[slot] = card != nullptr && card->IsExposed() ? card->Type() : CardType::NotOffered;
    }
    OsMemCopy(request.output, types, sizeBytes);
    return 0;
}

int32_t CFilter::GetBoardStatus(const IoRequest& request)
{
    uint32_t slot = 0;
    if (!request.Read(slot) || !request.HasRoomFor<uint32_t>() || cards_[slot] == nullptr) {
        return kInvalid;
    }
    return request.Reply(Protocol::kBoardReady);
}

int32_t CFilter::GetCardInfo(const IoRequest& request)
{
    CardInfo info{};
    CKorvCard* card =
        request.Read(info) && request.HasRoomFor<CardInfo>() ? cards_[info.cardOrPciDevice] : nullptr;
    return card != nullptr ? card->Ioctl(IOCTL_TQ_FILTER_GET_CARD_INFO, request) : kInvalid;
}

int32_t CFilter::ReadRegister(const IoRequest& request)
{
    ReadRegisterRequest read{};
    CKorvCard* card = request.Read(read) ? cards_[read.header.card] : nullptr;
    return card != nullptr ? card->Ioctl(IOCTL_TQ_READ_REGISTER, request) : kInvalid;
}

int32_t CFilter::ForwardToCard(uint32_t code, const IoRequest& request)
{
    CardHeader header{};
    CKorvCard* card = request.Read(header) ? cards_[header.card] : nullptr;
    return card != nullptr ? card->Ioctl(code, request) : kRefused;
}

int32_t CFilter::SetApplicationTimeout(const IoRequest& request)
{
    int32_t timeout = 0;
    if (!request.Read(timeout)) {
        return kInvalid;
    }
    cards_.ForEachCard([&](CKorvCard& card) {
        if (CWatchdogExtender* extender = card.WatchdogExtender()) {
            extender->UserSetTimeout(timeout);
        }
    });
    return 0;
}

// ---- Events ----

int32_t CFilter::ChangeBoardEvent(const IoRequest& request, bool add)
{
    BoardEventRequest change{};
    CKorvCard* card = request.Read(change) ? cards_[change.header.card] : nullptr;
    if (card == nullptr || card->Grabber(change.header.grabber) == nullptr) {
        return kInvalid;
    }
    if (add) {
        return scheduler_.Io().AddIoMonitor(*card, change.header.grabber, change.monitor);
    }
    scheduler_.Io().RemoveIoMonitor(*card, change.header.grabber, change.monitor);
    return 0;
}

int32_t CFilter::CreateEventList(const IoRequest& request)
{
    uint32_t kind = 0; // every kind of list behaves alike
    if (!request.Read(kind) || !request.HasRoomFor<uint32_t>()) {
        return kInvalid;
    }
    const int32_t index = scheduler_.CreateEventList(request.OwnerKey());
    return index < 0 ? kRefused : request.Reply(index);
}

int32_t CFilter::ServeEventList(uint32_t code, const IoRequest& request)
{
    uint32_t index = 0;
    if (!request.Read(index)) {
        return kInvalid;
    }
    switch (code) {
    case IOCTL_TQ_DELETE_EVENT_LIST: return scheduler_.DeleteEventList(index);
    case IOCTL_TQ_WAKE_EVENT_LIST: return scheduler_.WakeEventList(index);
    default: return request.HasRoomFor<KernelEvent>() ? request.Reply(scheduler_.WaitEvent(index)) : kInvalid;
    }
}

// ---- Surfaces ----

int32_t CFilter::ServeBufferState(const IoRequest& request)
{
    Protocol::BufferStateRequest query{};
    if (!request.Read(query)) {
        return kRefused;
    }
    SurfaceTable& surfaces = scheduler_.Surfaces();
    if (query.operation == BufferOperation::Initialise) {
        return surfaces.InitSurface(query.slot, static_cast<BufferState>(query.value));
    }
    if (query.operation == BufferOperation::SetState) {
        return surfaces.SetStateIfNotBusy(query.slot, static_cast<BufferState>(query.value));
    }

    const bool hasRoom = query.operation == BufferOperation::GetFillTime ? request.HasRoomFor<uint64_t>()
                                                                         : request.HasRoomFor<uint32_t>();
    if (!hasRoom ||
        (query.operation == BufferOperation::GetPlaneSize && query.plane >= CSurfaceInfo::kPlaneSlots)) {
        return kInvalid;
    }
    CSurfaceInfo surface;
    return surfaces.Snapshot(query.slot, surface) ? ReplyFromSurface(query, surface, request)
                                                  : ReplyForUnknownSurface(query.operation, request);
}

int32_t CFilter::ServeCluster(const IoRequest& request)
{
    using Protocol::ClusterOperation;

    Protocol::ClusterRequest cluster{};
    if (!request.Read(cluster)) {
        return kRefused;
    }
    const bool fetches = cluster.operation == ClusterOperation::FetchNewest ||
                         cluster.operation == ClusterOperation::FetchOldest;
    if (fetches && !request.HasRoomFor<Protocol::ClusterFetchReply>()) {
        return kRefused;
    }
    Protocol::ClusterFetchReply reply{};
    const int32_t result = scheduler_.ServeCluster(cluster, reply);
    return fetches && result == 0 ? request.Reply(reply) : result;
}

} // namespace Bt878
