#include "framework/SurfaceSlot.h"

using namespace Framework;
using enum Protocol::BufferOperation;

namespace Surfaces {
namespace {

int32_t Change(SurfaceSlot& slot, const Protocol::BufferStateRequest& query)
{
    const BufferState state{query.value};
    if (query.operation == Initialise) {
        slot = {.state = state, .cluster = kNoCluster};
        return kOk;
    }
    if (slot.state == BufferState::Filling)
        return kRefused;
    slot.state = state;
    return kOk;
}

int32_t Report(const SurfaceSlot& slot, const Protocol::BufferStateRequest& query, const IoRequest& request)
{
    switch (query.operation) {
    case GetState: return request.Reply(slot.state);
    case GetPlaneSize:
        return query.plane < kMaxPlanes ? request.Reply(slot.planeBytes[query.plane]) : kRefused;
    case GetFrameNumber: return request.Reply(slot.frameNumber);
    case GetFillTime: return request.Reply(slot.epochTimeUs);
    default: return kRefused;
    }
}

} // namespace

int32_t CSurfaceTable::Serve(const Protocol::BufferStateRequest& query, const IoRequest& request,
                             CSpinLock& lock)
{
    SurfaceSlot* slot = Find(query.slot);
    if (!slot)
        return kRefused;
    SurfaceSlot snapshot;
    {
        CSpinLockGuard guard(lock);
        if (query.operation == Initialise || query.operation == SetState)
            return Change(*slot, query);
        snapshot = *slot;
    }
    return Report(snapshot, query, request);
}

} // namespace Surfaces
