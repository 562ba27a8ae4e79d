#pragma once

#include "framework/SurfaceSlot.h"

namespace Surfaces {

/// The policy of a cluster.
enum ClusterFlag : uint32_t {
    kFreeAfterObserver = 0x01, ///< a filled surface is free once the observer has released it
    kFreeAfterHolder = 0x02,   ///< the same for the holder; with both flags, both must have
    kObserverSkips = 0x04,     ///< the observer's fetch frees older filled surfaces
    kHolderSkips = 0x08,       ///< the same for the holder; with both flags, what both have passed
    kOverwriteOldest = 0x10,   ///< when none is free, the oldest filled surface is taken
    kKeepLastFilled = 0x20,    ///< but never the only one
};

/// The two readers of a cluster. A surface that the holder has fetched is not refilled.
enum Reader : uint32_t { kHolder = 1, kObserver = 2 };

constexpr int32_t kNoPosition = -1;

/// The surfaces of a cluster, which a grabber fills one after another and readers fetch and release.
/// Each family says how a position leads to a surface.
///
/// Not locked: call everything but Serve under the spin lock that also guards the surface table.
class CSurfaceCluster {
public:
    virtual uint32_t Count() const = 0;
    uint32_t Flags() const { return flags_; }

    /// The position that the next frame should go to, or kNoPosition. May free the oldest filled surface.
    int32_t SelectNext();
    /// Stamps the surface as holding the run's next frame, of 0 bytes so far.
    void MarkFilled(SurfaceSlot& surface);

    /// Serves IOCTL_TQ_CLUSTER_REQUEST. Takes `lock`, and writes the reply after letting go of it.
    int32_t Serve(const Protocol::ClusterRequest& query, const Framework::IoRequest& request,
                  Framework::CSpinLock& lock);

protected:
    ~CSurfaceCluster() = default;

    /// Null for a position that has no surface, whatever the reason.
    virtual SurfaceSlot* SurfaceAt(int32_t position) const = 0;
    /// `clusterId` goes into each surface that is filled from now on.
    void BeginRun(uint32_t clusterId, uint32_t flags, uint32_t startPosition);

    uint32_t next_ = 0; ///< where the search for a free surface starts

private:
    bool SetNextPosition(int32_t position);
    Protocol::ClusterFetchReply Fetch(bool newest, uint32_t reader, uint64_t after);
    bool IsFetchable(const SurfaceSlot& surface, uint32_t reader) const;
    void MarkFetched(SurfaceSlot& surface, uint32_t reader);
    void FreeSkipped(uint32_t reader);
    void Release(int32_t position, uint32_t reader, uint64_t tickStamp);

    uint32_t clusterId_ = kNoCluster;
    uint32_t flags_ = 0;
    uint32_t frameCount_ = 0;
    uint64_t holderStamp_ = 0; ///< of the surface that each reader fetched last
    uint64_t observerStamp_ = 0;
};

} // namespace Surfaces
