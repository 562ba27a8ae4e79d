#include "SurfaceRing.h"

#include "CGrabber.h"

namespace Bt878 {
namespace {

using Protocol::ClusterOperation;
using Protocol::ClusterRequest;

/// The consumer that holds a surface against refilling; the other one only looks at it.
constexpr uint32_t kConsumer1 = 1;
constexpr uint32_t kConsumer2 = 2;

FieldKind KindOfFill(uint32_t fieldsPerImage, bool fromFirstField)
{
    switch (fieldsPerImage) {
    case 1: return fromFirstField ? FieldKind::FirstField : FieldKind::SecondField;
    case 2: return fromFirstField ? FieldKind::FrameFromFirst : FieldKind::FrameFromSecond;
    default: return FieldKind::Unknown;
    }
}

} // namespace

int32_t SurfaceRing::AddTransfer(_TRANSFER_INFO& transfer)
{
    const CSpinLockGuard lock(lock_);
    return transfers_.AddEntry(&transfer);
}

_TRANSFER_INFO* SurfaceRing::RemoveTransfer(uint32_t index)
{
    const CSpinLockGuard lock(lock_);
    return transfers_.FreeEntry(index);
}

_TRANSFER_INFO* SurfaceRing::RemoveAnyTransfer()
{
    const CSpinLockGuard lock(lock_);
    return transfers_.TakeLast();
}

uint32_t SurfaceRing::TransferOf(const CSurfaceInfo* surface) const
{
    const CSpinLockGuard lock(lock_);
    uint32_t index = kNoTransfer;
    if (surface != nullptr) {
        transfers_.FindIndex(
            [surface](const _TRANSFER_INFO& transfer) { return transfer.surface == surface; }, index);
    }
    return index;
}

void SurfaceRing::Setup(const ScheduleRequest& schedule, COwnedArray<uint32_t>& transfers)
{
    const CSpinLockGuard lock(lock_);
    order_.Swap(transfers);
    positionCount_ = static_cast<int32_t>(schedule.positionCount);
    nextPosition_ =
        schedule.firstPosition < schedule.positionCount ? static_cast<int32_t>(schedule.firstPosition) : 0;
    ownerTag_ = schedule.ownerTag;
    flags_ = schedule.flags;
    frameCounter_ = 0;
}

_TRANSFER_INFO* SurfaceRing::TransferAt(int32_t position) const
{
    return position >= 0 && position < positionCount_ ? transfers_[order_[position]] : nullptr;
}

// ---- Filling ----

SurfaceRing::Claim SurfaceRing::PickSurface()
{
    const CSpinLockGuard lock(lock_);
    const int32_t position = SelectFreeSurface();
    _TRANSFER_INFO* transfer = TransferAt(position);
    if (transfer != nullptr) {
        transfer->surface->state = BufferState::Filling;
        nextPosition_ = (position + 1) % positionCount_;
    }
    return {transfer, position};
}

int32_t SurfaceRing::SelectFreeSurface() const
{
    int32_t oldest = kNoPosition;
    uint64_t oldestStamp = UINT64_MAX;
    uint32_t filled = 0;
    for (int32_t step = 0; step < positionCount_; ++step) {
        const int32_t position = (nextPosition_ + step) % positionCount_;
        const _TRANSFER_INFO* transfer = TransferAt(position);
        if (transfer == nullptr) {
            continue;
        }
        const CSurfaceInfo& surface = *transfer->surface;
        if (surface.state == BufferState::Free) {
            return position;
        }
        if (surface.state == BufferState::Filled) {
            ++filled;
            if (surface.stamp < oldestStamp) {
                oldest = position;
                oldestStamp = surface.stamp;
            }
        }
    }
    const uint32_t filledNeeded = (flags_ & kOverwriteOnlyWithTwoFilled) != 0 ? 2 : 1;
    return (flags_ & kOverwriteOldest) != 0 && filled >= filledNeeded ? oldest : kNoPosition;
}

void SurfaceRing::CompleteSurface(const Claim& claim, uint32_t status)
{
    if (claim.transfer == nullptr) {
        return;
    }
    const CSpinLockGuard lock(lock_);
    CSurfaceInfo& surface = *claim.transfer->surface;
    surface.state = BufferState::Filled;
    surface.ownerTag = ownerTag_;
    surface.stamp = OsGetCpuTicks();
    surface.fillTimeUs = OsGetTimeSinceEpoch_us();
    surface.frameNumber = frameCounter_++;
    surface.consumer1 = surface.consumer2 = ConsumerMark::None;
    surface.fieldKind = KindOfFill(surface.fieldsPerImage, (status & kJobStartedOnFirstField) != 0);
    surface.fifoError = (status & kJobFifoError) != 0;
}

void SurfaceRing::DiscardFrame(const Claim& claim)
{
    Unclaim(claim);
    const CSpinLockGuard lock(lock_);
    ++frameCounter_;
}

void SurfaceRing::Unclaim(const Claim& claim)
{
    if (claim.transfer != nullptr) {
        const CSpinLockGuard lock(lock_);
        claim.transfer->surface->state = BufferState::Free;
    }
}

bool SurfaceRing::DropsFifoErrors()
{
    const CSpinLockGuard lock(lock_);
    return (flags_ & kDropFifoErrors) != 0;
}

// ---- The cluster requests ----

int32_t SurfaceRing::SetNextPosition(int32_t position)
{
    const CSpinLockGuard lock(lock_);
    const _TRANSFER_INFO* transfer = TransferAt(position);
    if (transfer == nullptr || transfer->surface->state != BufferState::Free) {
        return kRefused;
    }
    nextPosition_ = position;
    return 0;
}

Protocol::ClusterFetchReply SurfaceRing::FetchFilled(const ClusterRequest& request)
{
    const CSpinLockGuard lock(lock_);
    uint32_t candidates = 0;
    Protocol::ClusterFetchReply reply{};
    reply.position = FindFilled(request, candidates);
    reply.isLast = request.operation == ClusterOperation::FetchNewest || candidates <= 1;

    if (const _TRANSFER_INFO* transfer = TransferAt(reply.position)) {
        reply.tickStamp = transfer->surface->stamp;
        MarkTaken(*transfer->surface, request.reader == kConsumer1);
    }
    FreeOlderThan(ReleaseThreshold(request.reader == kConsumer1));
    return reply;
}

int32_t SurfaceRing::FindFilled(const ClusterRequest& request, uint32_t& candidates) const
{
    const bool wantsNewest = request.operation == ClusterOperation::FetchNewest;
    int32_t best = kNoPosition;
    uint64_t bestStamp = 0;
    for (int32_t position = 0; position < positionCount_; ++position) {
        const _TRANSFER_INFO* transfer = TransferAt(position);
        if (transfer == nullptr) {
            continue;
        }
        const CSurfaceInfo& surface = *transfer->surface;
        const bool readable = request.reader == kConsumer2 || surface.state == BufferState::Filled ||
                              surface.state == BufferState::Processing;
        if (!readable || surface.ownerTag != ownerTag_ || surface.stamp <= request.tickStamp) {
            continue;
        }
        if (candidates++ == 0 || (wantsNewest ? surface.stamp > bestStamp : surface.stamp < bestStamp)) {
            best = position;
            bestStamp = surface.stamp;
        }
    }
    return best;
}

void SurfaceRing::MarkTaken(CSurfaceInfo& surface, bool byConsumer1)
{
    if (byConsumer1) {
        surface.state = BufferState::Processing;
        surface.consumer1 = ConsumerMark::Taken;
        lastStampOfConsumer1_ = surface.stamp;
    } else {
        surface.consumer2 = ConsumerMark::Taken;
        lastStampOfConsumer2_ = surface.stamp;
    }
}

uint64_t SurfaceRing::ReleaseThreshold(bool forConsumer1) const
{
    const bool followsConsumer1 = (flags_ & kFreeOlderThanConsumer1) != 0;
    const bool followsConsumer2 = (flags_ & kFreeOlderThanConsumer2) != 0;
    if (followsConsumer1 && followsConsumer2) {
        return Min(lastStampOfConsumer1_, lastStampOfConsumer2_);
    }
    if (forConsumer1) {
        return followsConsumer1 ? lastStampOfConsumer1_ : 0;
    }
    return followsConsumer2 ? lastStampOfConsumer2_ : 0;
}

void SurfaceRing::FreeOlderThan(uint64_t stamp)
{
    for (const _TRANSFER_INFO& transfer : transfers_) {
        CSurfaceInfo& surface = *transfer.surface;
        if (surface.state == BufferState::Filled && surface.ownerTag == ownerTag_ && surface.stamp < stamp) {
            surface.state = BufferState::Free;
        }
    }
}

void SurfaceRing::ReleaseSurface(const ClusterRequest& request)
{
    const CSpinLockGuard lock(lock_);
    const _TRANSFER_INFO* transfer = TransferAt(request.position);
    if (transfer == nullptr || transfer->surface->stamp != request.tickStamp) {
        return;
    }
    CSurfaceInfo& surface = *transfer->surface;
    if (request.reader == kConsumer1) {
        surface.consumer1 = ConsumerMark::Released;
        if (surface.state == BufferState::Processing) {
            surface.state = BufferState::Filled;
        }
    } else if (request.reader == kConsumer2) {
        surface.consumer2 = ConsumerMark::Released;
    }
    if (surface.state == BufferState::Filled && IsReleasedByAll(surface)) {
        surface.state = BufferState::Free;
    }
}

bool SurfaceRing::IsReleasedByAll(const CSurfaceInfo& surface) const
{
    const bool needsConsumer1 = (flags_ & kFreeOnConsumer1Release) != 0;
    const bool needsConsumer2 = (flags_ & kFreeOnConsumer2Release) != 0;
    return (needsConsumer1 || needsConsumer2) &&
           (!needsConsumer1 || surface.consumer1 == ConsumerMark::Released) &&
           (!needsConsumer2 || surface.consumer2 == ConsumerMark::Released);
}

void SurfaceRing::SetFlags(uint32_t flags)
{
    const CSpinLockGuard lock(lock_);
    flags_ = flags;
}

} // namespace Bt878
