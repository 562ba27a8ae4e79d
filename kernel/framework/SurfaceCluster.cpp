#include "framework/SurfaceCluster.h"

using namespace Framework;

namespace Surfaces {

void CSurfaceCluster::BeginRun(uint32_t clusterId, uint32_t flags, uint32_t startPosition)
{
    clusterId_ = clusterId;
    flags_ = flags;
    next_ = startPosition;
    frameCount_ = 0;
}

int32_t CSurfaceCluster::SelectNext()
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

void CSurfaceCluster::MarkFilled(SurfaceSlot& surface)
{
    surface = {.state = BufferState::Filled,
               .cluster = clusterId_,
               .tickStamp = OsGetCpuTicks(),
               .epochTimeUs = OsGetTimeSinceEpoch_us(),
               .frameNumber = frameCount_++};
}

int32_t CSurfaceCluster::Serve(const Protocol::ClusterRequest& query, const IoRequest& request,
                               CSpinLock& lock)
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

bool CSurfaceCluster::SetNextPosition(int32_t position)
{
    const SurfaceSlot* surface = SurfaceAt(position);
    if (!surface || surface->state != BufferState::Free)
        return false;
    next_ = position;
    return true;
}

Protocol::ClusterFetchReply CSurfaceCluster::Fetch(bool newest, uint32_t reader, uint64_t after)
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

bool CSurfaceCluster::IsFetchable(const SurfaceSlot& surface, uint32_t reader) const
{
    return surface.cluster == clusterId_ && (reader == kObserver || surface.state == BufferState::Filled ||
                                             surface.state == BufferState::Processing);
}

void CSurfaceCluster::MarkFetched(SurfaceSlot& surface, uint32_t reader)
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

void CSurfaceCluster::FreeSkipped(uint32_t reader)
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

void CSurfaceCluster::Release(int32_t position, uint32_t reader, uint64_t tickStamp)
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
