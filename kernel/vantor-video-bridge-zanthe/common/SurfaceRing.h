#pragma once

#include "framework/SurfaceCluster.h"
#include "vantor-video-bridge-zanthe/common/TransferTable.h"

namespace Surfaces {

/// A cluster that holds on to the transfers of its surfaces.
///
/// Not locked: call everything but Serve under the spin lock that also guards the surface table.
class CSurfaceRing final : public CSurfaceCluster {
public:
    /// Starts a run with the transfers in `set`. The former ones come back in it, to be let go of
    /// outside the lock. `clusterId` goes into each surface that the ring fills.
    void Assign(Framework::COwned<TransferSet>& set, uint32_t clusterId, uint32_t flags,
                uint32_t startPosition);

    uint32_t Count() const override { return set_ ? static_cast<uint32_t>(set_->positions.Count()) : 0; }
    /// Null for a position outside the ring, or whose transfer has been taken out.
    Transfer* At(int32_t position) const;
    Transfer* Fallback() const { return set_ ? set_->fallback.Get() : nullptr; }

    /// Marks the surface as being filled, and moves on past it.
    void BeginFilling(int32_t position);
    /// Syncs the planes and marks the surface filled. Both do nothing for kNoPosition.
    void FinishFilling(int32_t position);
    void AbandonFilling(int32_t position);
    /// Frees the surface of a frame that is thrown away, which still takes its number.
    void SkipFilling(int32_t position);

    /// Takes out one transfer that has been deleted; false when there is none. Call it only while no
    /// grabber runs with the ring, and let go of the reference outside the lock.
    bool TakeDeleted(TransferRef& transfer);

private:
    SurfaceSlot* SurfaceAt(int32_t position) const override;

    Framework::COwned<TransferSet> set_;
};

} // namespace Surfaces
