#pragma once

#include "channels/BoardAssociationMgr.h"

namespace Driver {

enum class AcquisitionState { Idle, Running, Ending, Stopping };

/// The cluster: the surfaces that a channel fills in turn, their registration with the board, and
/// their loan to the application.
class CClusterMgr : public CBoardAssociationMgr, public SurfaceSource {
public:
    static constexpr uint32_t kMaxClusterSize = 1024;

    /// Binds the channel to its model. The proxy refuses a channel for which this fails.
    virtual TqStatus BindParameters();

    std::optional<SurfaceLease> TakeFilledSurface(TqHandle announced) override;
    void ReturnSurface(const SurfaceLease& lease) override;

protected:
    explicit CClusterMgr(const ChannelSetup& setup);

    /// Settles which surfaces the cluster has: those given through Cluster, or else SurfaceCount of its own.
    TqStatus CreateSurfaces();
    /// Allocates the channel's own surfaces for the current image, or checks that the application's can
    /// hold it (TQ_PARAMETER_INCONSISTENCY).
    TqStatus ComputeSurfaceLayout();
    /// Makes sure that the kernel has a transfer for each surface and a spare one. Like the two above,
    /// answers TQ_CLUSTER_BUSY when something must change while a surface is on loan.
    TqStatus PrepareCluster(const TransferDescription& description, bool* changed = nullptr);
    /// The three above, in turn.
    TqStatus PrepareSurfaces(const TransferDescription& description);

    /// Forgets the transfers; from now on cluster requests name `kernelClusterId`.
    TqStatus ResetClusterState(int32_t kernelClusterId);
    /// Deletes the transfers and unlocks the memory. Only while nothing is being acquired.
    void UnregisterSurfaces();
    void FreeCluster() override;

    virtual TqStatus CreateSurfaceTransfer(const TransferDescription& description, int surfaceIndex,
                                           uint32_t& transfer);
    virtual TqStatus DeleteSurfaceTransfer(uint32_t transfer);
    /// False when the kernel's cluster may by now be another channel's, as after the grabber was given up.
    virtual bool OwnsKernelCluster() const { return true; }

    /// Records the image's layout in the surface at `position` and answers its handle; 0 outside the cluster.
    TqHandle CallSurface(uint32_t position);
    /// ColorFormat, ImageSizeX, ImageSizeY and ImagePlaneCount as they stand.
    ImageLayout CurrentLayout() const;

    /// Ends an activity, if there is one: CancelAcquisition, then EndChannelActivity.
    void ReleaseAcquisitionResources();
    virtual TqStatus CancelAcquisition() = 0;
    virtual void EndChannelActivity() = 0;
    bool IsAcquiring() const { return acquisitionState_ == AcquisitionState::Running; }
    bool IsLastFrame() const { return isLastFrame_; }

    /// Hands a signal to the application. Signal 2 brings signal 1 with it.
    virtual void NotifySignal(uint32_t signal, uint32_t info = 0) = 0;

    // What a start request is made of.
    std::span<const uint32_t> Transfers() const { return transfers_; }
    /// The kernel's slot of the surface at each position; empty while the surfaces are not registered.
    std::vector<uint32_t> SurfaceSlots() const;
    uint32_t SpareTransfer() const { return spareTransfer_.value_or(UINT32_MAX); }
    uint32_t LastPosition() const { return lastPosition_; }
    uint32_t ClusterFlags() const;

    /// Keeps the model's value object `name` in `value`; TQ_INTERNAL_ERROR when it is absent or no T.
    template <typename T>
    TqStatus Require(std::string_view name, T*& value) const
    {
        value = FindValue<std::remove_const_t<T>>(name);
        return value ? TQ_OK : TQ_INTERNAL_ERROR;
    }
    /// Likewise for a code or a set.
    template <typename T>
    TqStatus RequireObject(std::string_view name, const T*& object) const
    {
        object = FindModelObject<T>(name);
        return object ? TQ_OK : TQ_INTERNAL_ERROR;
    }

    const std::shared_ptr<CSignalSink> sink_;
    AcquisitionState acquisitionState_ = AcquisitionState::Idle;
    bool isLastFrame_ = false;
    CIntegerParameter surfaceCount_;

    CEnumParameter* colorFormat_ = nullptr;
    CEnumParameter* imageFlipY_ = nullptr;
    CIntegerParameter* imageSizeX_ = nullptr;
    CIntegerParameter* imageSizeY_ = nullptr;
    CIntegerParameter* imagePixelSize_ = nullptr;
    CIntegerParameter* imagePlaneCount_ = nullptr;

private:
    using SurfacePtr = std::shared_ptr<CSurface>;

    TqStatus OnClusterSet(CParameter& value, uint32_t element);
    TqStatus OnClusterGet(CParameter& value, uint32_t element);
    TqStatus OnFlagsSet(CParameter& value, uint32_t);
    TqStatus OnSurfaceIndexSet(CParameter& value, uint32_t);
    TqStatus OnSurfaceIndexGet(CParameter& value, uint32_t);
    TqStatus OnSurfaceCountSet(CParameter& value, uint32_t);

    /// Unregisters the surfaces so that they can be changed, unless one is on loan.
    TqStatus OpenForChange();
    TqStatus ResizeOwnSurfaces(size_t count);
    TqStatus LayOutOwnSurface(CSurface& surface, uint32_t planeCount);
    TqStatus CheckPlanes(CSurface& surface, uint32_t planeCount);
    bool IsRegisteredFor(const TransferDescription& description) const;
    TqStatus RegisterSurfaces(const TransferDescription& description);
    void DiscardOldFrames();

    Protocol::ClusterRequest MakeRequest(Protocol::ClusterOperation operation) const;
    std::optional<SurfaceLease> FetchFromKernel();
    std::optional<SurfaceLease> TakeAnnounced(TqHandle announced);

    CIntegerCollection cluster_{kMaxClusterSize, CIntegerParameter()};
    CEnumParameter clusterMode_{TQ_ClusterMode, TQ_ClusterMode_AUTO};
    CIntegerParameter clusterMask_;
    CIntegerParameter surfaceIndex_;
    CIntegerParameter surfaceFormat_;
    CIntegerCollectionIndirect* bufferSize_ = nullptr;
    CIntegerCollectionIndirect* bufferPitch_ = nullptr;
    CIntegerCollectionIndirect* minBufferSize_ = nullptr;
    CIntegerCollectionIndirect* minBufferPitch_ = nullptr;

    std::vector<SurfacePtr> givenSurfaces_; ///< by element of Cluster, with gaps
    std::vector<SurfacePtr> ownSurfaces_;
    std::vector<SurfacePtr> surfaces_; ///< by position

    TransferDescription description_;
    ImageLayout layout_;
    std::vector<uint32_t> transfers_;
    std::optional<uint32_t> spareTransfer_;
    int32_t kernelClusterId_ = -1;
    uint32_t lastPosition_ = 0;

    uint64_t generation_ = 0; ///< tells the leases of an earlier registration apart
    uint64_t lastFetchedStamp_ = 0;
    std::vector<TqHandle> lentSurfaces_; ///< once for each loan, as a surface may be lent twice
};

} // namespace Driver
