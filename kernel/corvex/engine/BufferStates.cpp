#include "corvex/engine/BufferStates.h"

namespace Corvex {

using Protocol::BufferState;
namespace Wire = Protocol::Corvex;

namespace {

bool Qualifies(const BufferStateRecord& record, const ClusterView& view, uint32_t consumer)
{
    if (record.acquisitionId != static_cast<int32_t>(view.acquisitionId))
        return false;
    return consumer == 2 || record.state == BufferState::Filled || record.state == BufferState::Processing;
}

void DropOlderSurfaces(const ClusterView& view, uint32_t consumer)
{
    const bool consumer2Drops = view.modeFlags & Wire::kConsumer2Drops;
    const bool consumer1Drops = view.modeFlags & Wire::kConsumer1Drops;
    uint64_t threshold = 0;
    if (consumer2Drops && consumer1Drops)
        threshold = Min(*view.lastConsumer2Take, *view.lastConsumer1Take);
    else if (consumer == 2 && consumer2Drops)
        threshold = *view.lastConsumer2Take;
    else if (consumer == 1 && consumer1Drops)
        threshold = *view.lastConsumer1Take;
    for (int32_t position = 0; position < view.count; ++position) {
        BufferStateRecord* record = view.stateAt(view.context, position);
        if (record && record->state == BufferState::Filled &&
            record->acquisitionId == static_cast<int32_t>(view.acquisitionId) &&
            record->completionTicks < threshold)
            record->state = BufferState::Free;
    }
}

} // namespace

Protocol::ClusterFetchReply TakeFilledSurface(const ClusterView& view, bool newest, uint32_t consumer,
                                              uint64_t after)
{
    int32_t found = -1;
    BufferStateRecord* best = nullptr;
    uint32_t candidates = 0;
    for (int32_t position = 0; position < view.count; ++position) {
        BufferStateRecord* record = view.stateAt(view.context, position);
        if (!record || !Qualifies(*record, view, consumer) || record->completionTicks <= after)
            continue;
        ++candidates;
        if (!best || (newest ? record->completionTicks > best->completionTicks
                             : record->completionTicks < best->completionTicks)) {
            best = record;
            found = position;
        }
    }

    Protocol::ClusterFetchReply reply{};
    reply.position = found;
    reply.isLast = newest || candidates < 2 ? 1 : 0;
    if (best) {
        reply.tickStamp = best->completionTicks;
        if (consumer == 1) {
            best->state = BufferState::Processing;
            best->consumer1Mark = 1;
            *view.lastConsumer1Take = best->completionTicks;
        } else {
            best->consumer2Mark = 1;
            *view.lastConsumer2Take = best->completionTicks;
        }
    }
    DropOlderSurfaces(view, consumer);
    return reply;
}

void ReleaseSurface(const ClusterView& view, int32_t position, uint32_t consumer, uint64_t ticks)
{
    BufferStateRecord* record =
        position >= 0 && position < view.count ? view.stateAt(view.context, position) : nullptr;
    if (!record || record->completionTicks != ticks)
        return;
    if (consumer == 1) {
        record->consumer1Mark = 2;
        if (record->state == BufferState::Processing)
            record->state = BufferState::Filled;
    } else if (consumer == 2) {
        record->consumer2Mark = 2;
    }
    if (record->state != BufferState::Filled)
        return;
    const bool byConsumer2 = view.modeFlags & Wire::kReleaseByConsumer2;
    const bool byConsumer1 = view.modeFlags & Wire::kReleaseByConsumer1;
    bool isFree = false;
    if (!byConsumer2)
        isFree = byConsumer1 && record->consumer1Mark == 2;
    else if (!byConsumer1)
        isFree = record->consumer2Mark == 2;
    else
        isFree = record->consumer1Mark == 2 && record->consumer2Mark == 2;
    if (isFree)
        record->state = BufferState::Free;
}

int32_t ServeBufferState(BufferStateRecord* records, const IoRequest& request, CSpinLock& grabberLock)
{
    Protocol::BufferStateRequest input;
    if (!request.Read(input) || input.slot >= Wire::kBufferStateCount)
        return kRefused;
    BufferStateRecord& record = records[input.slot];
    // Reads take the lock too, since a completion may be writing the record; the answer goes out after.
    BufferStateRecord copy;
    {
        CSpinLockGuard guard(grabberLock);
        switch (static_cast<uint32_t>(input.operation)) {
        case 0:
            record = {};
            record.state = static_cast<BufferState>(input.value);
            record.acquisitionId = -1;
            return kOk;
        case 1:
            if (record.state == BufferState::Filling)
                return kRefused;
            record.state = static_cast<BufferState>(input.value);
            return kOk;
        default: copy = record;
        }
    }
    switch (static_cast<uint32_t>(input.operation)) {
    case 2: return request.Reply(static_cast<uint32_t>(copy.state));
    case 3: return request.Reply(copy.byteCount);
    case 5: return request.Reply(copy.frameNumber);
    case 7: return request.Reply(copy.timeStampUs);
    default: return kRefused;
    }
}

} // namespace Corvex
