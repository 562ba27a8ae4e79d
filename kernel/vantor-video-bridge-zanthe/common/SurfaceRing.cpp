#include "vantor-video-bridge-zanthe/common/SurfaceRing.h"

using namespace Framework;

namespace Surfaces {

void CSurfaceRing::Assign(COwned<TransferSet>& set, uint32_t clusterId, uint32_t flags,
                          uint32_t startPosition)
{
    TransferSet* former = set_.Detach();
    set_.Reset(set.Detach());
    set.Reset(former);
    clusterId_ = clusterId;
    flags_ = flags;
    next_ = startPosition;
    frameCount_ = 0;
}

Transfer* CSurfaceRing::At(int32_t position) const
{
    return static_cast<uint32_t>(position) < Count() ? set_->positions[position].Get() : nullptr;
}

SurfaceSlot* CSurfaceRing::SurfaceAt(int32_t position) const
{
    const Transfer* transfer = At(position);
    return transfer ? transfer->Surface() : nullptr;
}

int32_t CSurfaceRing::SelectNext()
{
    int32_t oldest = kNoPosition;
    uint32_t filledCount = 0;
    for (uint32_t step = 0; step < Count(); ++step) {
        const auto position = static_cast<int32_t>((next_ + step) % Count());
        const SurfaceSlot* surface = SurfaceAt(position);
        if (!surface)
            continue;
        if (surface->state == BufferState::Free)
            return position;
        if (surface->state == BufferState::Filled &&
            (filledCount++ == 0 || surface->tickStamp < SurfaceAt(oldest)->tickStamp))
            oldest = position;
    }
    if (!(flags_ & kOverwriteOldest) || filledCount < (flags_ & kKeepLastFilled ? 2u : 1u))
        return kNoPosition;
    SurfaceAt(oldest)->state = BufferState::Free;
    return oldest;
}

void CSurfaceRing::BeginFilling(int32_t position)
{
    SurfaceAt(position)->state = BufferState::Filling;
    next_ = (position + 1) % Count();
}

void CSurfaceRing::FinishFilling(int32_t position)
{
    const Transfer* transfer = At(position);
    if (!transfer)
        return;
    transfer->SyncPlanes();
    SurfaceSlot& surface = *transfer->Surface();
    surface = {.state = BufferState::Filled,
               .cluster = clusterId_,
               .tickStamp = OsGetCpuTicks(),
               .epochTimeUs = OsGetTimeSinceEpoch_us(),
               .frameNumber = frameCount_++};
    OsMemCopy(surface.planeBytes, transfer->planeBytes, sizeof surface.planeBytes);
}

void CSurfaceRing::AbandonFilling(int32_t position)
{
    if (SurfaceSlot* surface = SurfaceAt(position))
        surface->state = BufferState::Free;
}

bool CSurfaceRing::TakeDeleted(TransferRef& transfer)
{
    for (uint32_t position = 0; set_ && position <= Count(); ++position) {
        TransferRef& held = position < Count() ? set_->positions[position] : set_->fallback;
        if (held && held->IsDeleted()) {
            held.Swap(transfer);
            return true;
        }
    }
    return false;
}

int32_t CSurfaceRing::Serve(const Protocol::ClusterRequest& query, const IoRequest& request, CSpinLock& lock)
{
    using Operation = Protocol::ClusterOperation;

    if (query.operation == Operation::FetchNewest || query.operation == Operation::FetchOldest) {
        Protocol::ClusterFetchReply reply;
        if (!request.HasRoomFor<Protocol::ClusterFetchReply>())
            return kRefused;
        {
            CSpinLockGuard guard(lock);
            reply = Fetch(query.operation == Operation::FetchNewest, query.reader, query.tickStamp);
        }
        return request.Reply(reply);
    }

    CSpinLockGuard guard(lock);
    switch (query.operation) {
    case Operation::SetNextPosition: return ResultOf(SetNextPosition(query.position));
    case Operation::Release: Release(query.position, query.reader, query.tickStamp); return kOk;
    case Operation::SetFlags: flags_ = query.flags; return kOk;
    default: return kRefused;
    }
}

bool CSurfaceRing::SetNextPosition(int32_t position)
{
    const SurfaceSlot* surface = SurfaceAt(position);
    if (!surface || surface->state != BufferState::Free)
        return false;
    next_ = position;
    return true;
}

Protocol::ClusterFetchReply CSurfaceRing::Fetch(bool newest, uint32_t reader, uint64_t after)
{
    Protocol::ClusterFetchReply reply{0, kNoPosition, 0, {}};
    uint32_t candidates = 0;
    for (uint32_t position = 0; position < Count(); ++position) {
        const SurfaceSlot* surface = SurfaceAt(position);
        if (!surface || !IsFetchable(*surface, reader) || surface->tickStamp <= after)
            continue;
        if (candidates++ == 0 || (surface->tickStamp > reply.tickStamp) == newest) {
            reply.tickStamp = surface->tickStamp;
            reply.position = position;
        }
    }
    if (SurfaceSlot* surface = SurfaceAt(reply.position))
        MarkFetched(*surface, reader);
    FreeSkipped(reader);
    reply.isLast = newest || candidates < 2;
    return reply;
}

bool CSurfaceRing::IsFetchable(const SurfaceSlot& surface, uint32_t reader) const
{
    return surface.cluster == clusterId_ && (reader == kObserver || surface.state == BufferState::Filled ||
                                             surface.state == BufferState::Processing);
}

void CSurfaceRing::MarkFetched(SurfaceSlot& surface, uint32_t reader)
{
    if (reader == kHolder) {
        surface.state = BufferState::Processing;
        surface.holderMark = ReaderMark::Fetched;
        holderStamp_ = surface.tickStamp;
    } else {
        surface.observerMark = ReaderMark::Fetched;
        observerStamp_ = surface.tickStamp;
    }
}

void CSurfaceRing::FreeSkipped(uint32_t reader)
{
    if (!(flags_ & (reader == kHolder ? kHolderSkips : kObserverSkips)))
        return;
    constexpr uint64_t kNoLimit = ~uint64_t{0};
    const uint64_t limit = Min(flags_ & kHolderSkips ? holderStamp_ : kNoLimit,
                               flags_ & kObserverSkips ? observerStamp_ : kNoLimit);
    for (uint32_t position = 0; position < Count(); ++position) {
        SurfaceSlot* surface = SurfaceAt(position);
        if (surface && surface->cluster == clusterId_ && surface->state == BufferState::Filled &&
            surface->tickStamp < limit)
            surface->state = BufferState::Free;
    }
}

void CSurfaceRing::Release(int32_t position, uint32_t reader, uint64_t tickStamp)
{
    SurfaceSlot* surface = SurfaceAt(position);
    if (!surface || surface->tickStamp != tickStamp)
        return;
    if (reader == kHolder) {
        surface->holderMark = ReaderMark::Released;
        if (surface->state == BufferState::Processing)
            surface->state = BufferState::Filled;
    } else if (reader == kObserver) {
        surface->observerMark = ReaderMark::Released;
    }

    const uint32_t awaited = flags_ & (kFreeAfterHolder | kFreeAfterObserver);
    const uint32_t released =
        (surface->holderMark == ReaderMark::Released ? uint32_t{kFreeAfterHolder} : 0) |
        (surface->observerMark == ReaderMark::Released ? uint32_t{kFreeAfterObserver} : 0);
    if (surface->state == BufferState::Filled && awaited != 0 && (awaited & ~released) == 0)
        surface->state = BufferState::Free;
}

} // namespace Surfaces
