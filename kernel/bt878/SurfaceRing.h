#pragma once

#include "CGenericRiscBuilder.h"
#include "SurfaceTable.h"

namespace Bt878 {

class CVideoFunction;

/// One surface of a channel, with the programs that fill it.
struct _TRANSFER_INFO {
    CSurfaceInfo* surface;
    CVideoFunction* function; ///< owns the programs
    uint32_t programIndex;
    CGenericRiscBuilder* program;
};

/// A channel's transfers and the order in which its schedule fills them, with the rules by which surfaces
/// are chosen, handed to consumers and freed. Every operation takes the surface table's lock.
class SurfaceRing {
public:
    static constexpr int32_t kNoPosition = -1;

    /// A surface that is being filled; empty for a job that has none.
    struct Claim {
        _TRANSFER_INFO* transfer = nullptr;
        int32_t position = kNoPosition;
    };

    explicit SurfaceRing(CSpinLock& surfaceLock) : lock_(surfaceLock) {}

    /// Borrows the transfer and answers its index, or -1.
    int32_t AddTransfer(_TRANSFER_INFO& transfer);
    /// Both answer null when there is none.
    _TRANSFER_INFO* RemoveTransfer(uint32_t index);
    _TRANSFER_INFO* RemoveAnyTransfer();

    /// The index of the transfer that fills `surface`, or kNoTransfer; none for a null surface.
    uint32_t TransferOf(const CSurfaceInfo* surface) const;
    static constexpr uint32_t kNoTransfer = 0xFFFFFFFF;

    /// Takes the schedule's order of transfer indexes, and leaves the previous one in `transfers`.
    /// A position whose transfer does not exist is passed over.
    void Setup(const ScheduleRequest& schedule, COwnedArray<uint32_t>& transfers);

    // ---- Filling ----

    /// Claims the next free surface or, where the flags allow it, the oldest filled one.
    Claim PickSurface();
    /// Marks the surface filled. `status` is the job's.
    void CompleteSurface(const Claim& claim, uint32_t status);
    /// Frees the surface; its frame number stays unused.
    void DiscardFrame(const Claim& claim);
    /// Frees a surface whose job never counted.
    void Unclaim(const Claim& claim);
    bool DropsFifoErrors();

    // ---- The cluster requests ----

    int32_t SetNextPosition(int32_t position);
    Protocol::ClusterFetchReply FetchFilled(const Protocol::ClusterRequest& request);
    void ReleaseSurface(const Protocol::ClusterRequest& request);
    void SetFlags(uint32_t flags);

private:
    // These need the lock.
    _TRANSFER_INFO* TransferAt(int32_t position) const;
    int32_t SelectFreeSurface() const;
    int32_t FindFilled(const Protocol::ClusterRequest& request, uint32_t& candidates) const;
    void MarkTaken(CSurfaceInfo& surface, bool byConsumer1);
    uint64_t ReleaseThreshold(bool forConsumer1) const;
    void FreeOlderThan(uint64_t stamp);
    bool IsReleasedByAll(const CSurfaceInfo& surface) const;

    CSpinLock& lock_;
    CAdvListObject<_TRANSFER_INFO> transfers_;
    COwnedArray<uint32_t> order_;
    int32_t positionCount_ = 0;
    int32_t nextPosition_ = 0;
    uint32_t ownerTag_ = 0;
    uint32_t flags_ = 0;
    uint32_t frameCounter_ = 0;
    uint64_t lastStampOfConsumer1_ = 0;
    uint64_t lastStampOfConsumer2_ = 0;
};

} // namespace Bt878
