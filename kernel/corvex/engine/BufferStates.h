// The state records of the surfaces, and the cluster protocol by which processes take filled ones.
#pragma once

#include "framework/Basics.h"
#include "framework/IoRequest.h"
#include "framework/Locks.h"
#include "protocol/CorvexRequests.h"

namespace Corvex {

using namespace Framework;

struct BufferStateRecord {
    Protocol::BufferState state;
    uint64_t completionTicks;
    int32_t acquisitionId;
    uint32_t byteCount;
    uint32_t frameNumber;
    uint64_t timeStampUs;
    uint32_t consumer2Mark; ///< 1 taken, 2 released
    uint32_t consumer1Mark;
};

/// What the cluster requests need of a grabber. Call everything with the grabber lock held.
struct ClusterView {
    /// The record of the surface at a list position, or null when the position names no transfer or a
    /// transfer without a surface.
    BufferStateRecord* (*stateAt)(void* context, int32_t position);
    void* context;
    int32_t count;
    uint32_t acquisitionId;
    uint32_t modeFlags;
    uint64_t* lastConsumer2Take;
    uint64_t* lastConsumer1Take;
};

/// Sub-requests 3 and 4: takes the newest, or the oldest, filled surface later than `after`.
Protocol::ClusterFetchReply TakeFilledSurface(const ClusterView& view, bool newest, uint32_t consumer,
                                              uint64_t after);
/// Sub-request 5. A position that names no surface changes nothing.
void ReleaseSurface(const ClusterView& view, int32_t position, uint32_t consumer, uint64_t ticks);

/// Serves IOCTL_TQ_BUFFER_STATE. The changes take the grabber lock.
int32_t ServeBufferState(BufferStateRecord* records, const IoRequest& request, CSpinLock& grabberLock);

} // namespace Corvex
