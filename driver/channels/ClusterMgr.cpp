#include "channels/ClusterMgr.h"

#include "api/ErrorLog.h"

#include <algorithm>
#include <cstdio>

namespace Driver {

using namespace Protocol;

namespace {

// The kernel's cluster flags.
constexpr uint32_t kFreeAfterReader1 = 0x02;
constexpr uint32_t kOverwriteOldest = 0x10;
constexpr uint32_t kKeepOneFilled = 0x20;

constexpr uint32_t kReader = 1;
constexpr size_t kDefaultSurfaceCount = 2;

constexpr StaticAttributes kPrivate{TQ_CategoryList_Cluster, TQ_LEVEL_PRIVATE};
constexpr StaticAttributes kHidden{TQ_CategoryList_Cluster, TQ_LEVEL_PRIVATE | TQ_LEVEL_READ_ONLY, true};

uint32_t Unsigned(const CParameter* values, uint32_t plane)
{
    return static_cast<uint32_t>(values->Int(plane));
}

} // namespace

CClusterMgr::CClusterMgr(const ChannelSetup& setup)
    : CBoardAssociationMgr(setup),
      sink_(setup.sink),
      clusterMask_(kFreeAfterReader1 | kOverwriteOldest | kKeepOneFilled)
{
    using Signaler = CParameterSignaler<CClusterMgr>;
    const CParameterBinder flags = Signaler(this, &CClusterMgr::OnFlagsSet).RestoringOnRefusal();
    AddStatic(TQ_Cluster, kHidden, cluster_,
              Signaler(this, &CClusterMgr::OnClusterSet, &CClusterMgr::OnClusterGet));
    AddStatic(TQ_ClusterMode, kPrivate, clusterMode_, flags);
    AddStatic(TQ_ClusterMask, kHidden, clusterMask_, flags);
    AddStatic(TQ_SurfaceIndex, kPrivate, surfaceIndex_,
              Signaler(this, &CClusterMgr::OnSurfaceIndexSet, &CClusterMgr::OnSurfaceIndexGet));
    AddStatic(TQ_SurfaceFormat, {0, TQ_LEVEL_PRIVATE}, surfaceFormat_);
    AddStatic(TQ_SurfaceCount, {TQ_CategoryList_Cluster, TQ_LEVEL_EXPERT}, surfaceCount_,
              Signaler(this, &CClusterMgr::OnSurfaceCountSet).RestoringOnRefusal());
}

TqStatus CClusterMgr::BindParameters()
{
    TQ_TRY(Require("ColorFormat", colorFormat_));
    TQ_TRY(Require("ImageFlipY", imageFlipY_));
    TQ_TRY(Require("ImageSizeX", imageSizeX_));
    TQ_TRY(Require("ImageSizeY", imageSizeY_));
    TQ_TRY(Require("ImagePixelSize", imagePixelSize_));
    TQ_TRY(Require("ImagePlaneCount", imagePlaneCount_));
    TQ_TRY(Require("BufferSize", bufferSize_));
    TQ_TRY(Require("BufferPitch", bufferPitch_));
    TQ_TRY(Require("MinBufferSize", minBufferSize_));
    return Require("MinBufferPitch", minBufferPitch_);
}

// ---- Parameters ----

TqStatus CClusterMgr::OnClusterSet(CParameter& value, uint32_t element)
{
    const auto handle = static_cast<TqHandle>(value.Int(element));
    const SurfacePtr surface = FindSurface(handle);
    if (handle != 0 && !surface)
        return TQ_INVALID_HANDLE;
    givenSurfaces_.resize(std::max<size_t>(givenSurfaces_.size(), element + 1));
    SurfacePtr& given = givenSurfaces_[element];
    if (surface == given)
        return TQ_OK;
    if (acquisitionState_ != AcquisitionState::Idle)
        return TQ_IN_USE;

    TQ_TRY(OpenForChange());
    if (surface && !surface->JoinCluster())
        return TQ_IN_USE;
    if (given)
        given->LeaveCluster();
    given = surface;
    surfaces_.clear();
    return TQ_OK;
}

TqStatus CClusterMgr::OnClusterGet(CParameter& value, uint32_t element)
{
    const bool hasGiven = std::ranges::count(givenSurfaces_, nullptr) < std::ssize(givenSurfaces_);
    const std::vector<SurfacePtr>& surfaces = hasGiven ? givenSurfaces_ : ownSurfaces_;
    return value.Assign(element < surfaces.size() && surfaces[element] ? surfaces[element]->GetHandle() : 0,
                        element);
}

uint32_t CClusterMgr::ClusterFlags() const
{
    // Without flags a filled surface stays so until the application sets it FREE.
    return clusterMode_.Value() == TQ_ClusterMode_AUTO ? static_cast<uint32_t>(clusterMask_.Value()) : 0;
}

ClusterRequest CClusterMgr::MakeRequest(ClusterOperation operation) const
{
    return {0, operation, static_cast<uint32_t>(kernelClusterId_), 0, 0, kReader, ClusterFlags()};
}

TqStatus CClusterMgr::OnFlagsSet(CParameter&, uint32_t)
{
    return IsAcquiring() ? board_->Send(IOCTL_TQ_CLUSTER_REQUEST, MakeRequest(ClusterOperation::SetFlags))
                         : TQ_OK;
}

TqStatus CClusterMgr::OnSurfaceIndexSet(CParameter&, uint32_t)
{
    if (surfaceIndex_.Value() < 0 || surfaceIndex_.Value() >= std::ssize(transfers_))
        return TQ_RANGE_ERROR;
    if (IsAcquiring()) {
        ClusterRequest request = MakeRequest(ClusterOperation::SetNextPosition);
        request.position = surfaceIndex_.Int();
        TQ_TRY(board_->Send(IOCTL_TQ_CLUSTER_REQUEST, request));
    }
    lastPosition_ = static_cast<uint32_t>(surfaceIndex_.Value());
    return TQ_OK;
}

TqStatus CClusterMgr::OnSurfaceIndexGet(CParameter& value, uint32_t)
{
    return value.Assign(lastPosition_);
}

TqStatus CClusterMgr::OnSurfaceCountSet(CParameter&, uint32_t)
{
    return surfaceCount_.Value() >= 0 && surfaceCount_.Value() <= kMaxClusterSize ? TQ_OK : TQ_RANGE_ERROR;
}

// ---- Making the cluster ----

TqStatus CClusterMgr::OpenForChange()
{
    if (!lentSurfaces_.empty()) {
        char handle[16];
        std::snprintf(handle, sizeof handle, "0x%X", lentSurfaces_.front());
        LogError(std::string("the surface ") + handle +
                     " is lent to the application, and the channel needs new surfaces: wait again, or return "
                     "from the callback, to give it back",
                 TQ_CLUSTER_BUSY);
        return TQ_CLUSTER_BUSY;
    }
    UnregisterSurfaces();
    return TQ_OK;
}

TqStatus CClusterMgr::ResizeOwnSurfaces(size_t count)
{
    if (ownSurfaces_.size() == count)
        return TQ_OK;
    TQ_TRY(OpenForChange());
    surfaces_.clear();
    for (; ownSurfaces_.size() > count; ownSurfaces_.pop_back()) {
        ownSurfaces_.back()->LeaveCluster();
        ownSurfaces_.back()->Delete();
    }
    while (ownSurfaces_.size() < count) {
        const SurfacePtr surface = CreateSurface();
        if (!surface || !surface->JoinCluster())
            return TQ_NO_MORE_RESOURCES;
        ownSurfaces_.push_back(surface);
    }
    return TQ_OK;
}

TqStatus CClusterMgr::CreateSurfaces()
{
    std::vector<SurfacePtr> given = givenSurfaces_;
    std::erase(given, nullptr);
    const size_t wanted = surfaceCount_.Value() > 0 ? surfaceCount_.Value() : kDefaultSurfaceCount;
    TQ_TRY(ResizeOwnSurfaces(given.empty() ? wanted : 0));
    surfaces_ = given.empty() ? ownSurfaces_ : given;
    return TQ_OK;
}

ImageLayout CClusterMgr::CurrentLayout() const
{
    return {colorFormat_->Int(), imageSizeX_->Int(), imageSizeY_->Int(), Unsigned(imagePlaneCount_, 0)};
}

TqStatus CClusterMgr::LayOutOwnSurface(CSurface& surface, uint32_t planeCount)
{
    SurfacePlanes planes = surface.GetPlanes();
    const SurfacePlanes previous = planes;
    for (uint32_t p = 0; p < kMaxPlanes; ++p) {
        planes[p].sizeBytes = p < planeCount ? Unsigned(bufferSize_, p) : 0;
        planes[p].pitchBytes = p < planeCount ? Unsigned(bufferPitch_, p) : 0;
    }
    if (planes == previous)
        return TQ_OK;
    TQ_TRY(OpenForChange());
    return surface.Allocate(planes);
}

TqStatus CClusterMgr::CheckPlanes(CSurface& surface, uint32_t planeCount)
{
    for (uint32_t p = 0; p < planeCount; ++p) {
        if (ownSurfaces_.empty())
            surface.SuggestPitch(p, Unsigned(bufferPitch_, p));
        const SurfacePlane plane = surface.GetPlanes()[p];
        const uint64_t minPitch = Unsigned(minBufferPitch_, p);
        const uint64_t minSize = Unsigned(minBufferSize_, p);
        const uint64_t lineCount = minPitch > 0 ? minSize / minPitch : 0;
        if (!plane.address || plane.pitchBytes < minPitch ||
            plane.sizeBytes < std::max(minSize, lineCount * plane.pitchBytes))
            return TQ_PARAMETER_INCONSISTENCY;
    }
    return TQ_OK;
}

TqStatus CClusterMgr::ComputeSurfaceLayout()
{
    const ImageLayout layout = CurrentLayout();
    if (layout.planeCount < 1 || layout.planeCount > kMaxPlanes)
        return TQ_PARAMETER_INCONSISTENCY;
    for (const SurfacePtr& surface : surfaces_) {
        if (!ownSurfaces_.empty())
            TQ_TRY(LayOutOwnSurface(*surface, layout.planeCount));
        TQ_TRY(CheckPlanes(*surface, layout.planeCount));
    }
    layout_ = layout;
    for (const SurfacePtr& surface : surfaces_)
        surface->RecordLayout(layout);
    return TQ_OK;
}

bool CClusterMgr::IsRegisteredFor(const TransferDescription& description) const
{
    return spareTransfer_ && description == description_ &&
           std::ranges::all_of(surfaces_, [&](const auto& surface) {
               const auto registration = surface->GetRegistration();
               return registration && registration->planeCount == layout_.planeCount &&
                      registration->planes == surface->GetPlanes();
           });
}

TqStatus CClusterMgr::RegisterSurfaces(const TransferDescription& description)
{
    uint32_t transfer = 0;
    for (const SurfacePtr& surface : surfaces_) {
        TQ_TRY(board_->RegisterSurface(*surface, layout_.planeCount));
        TQ_TRY(CreateSurfaceTransfer(description, static_cast<int>(surface->GetIndex()), transfer));
        transfers_.push_back(transfer);
    }
    TQ_TRY(CreateSurfaceTransfer(description, kNoSurface, transfer));
    spareTransfer_ = transfer;
    description_ = description;
    return TQ_OK;
}

std::vector<uint32_t> CClusterMgr::SurfaceSlots() const
{
    std::vector<uint32_t> slots;
    if (transfers_.empty())
        return slots;
    for (const SurfacePtr& surface : surfaces_) {
        const auto registration = surface->GetRegistration();
        slots.push_back(registration ? registration->slot : UINT32_MAX);
    }
    return slots;
}

/// Frames of the last activity that nobody is going to ask for must not pass for frames of the next.
void CClusterMgr::DiscardOldFrames()
{
    if (clusterMode_.Value() != TQ_ClusterMode_AUTO || sink_->IsSurfaceAwaited())
        return;
    for (const SurfacePtr& surface : surfaces_)
        surface->ChangeState(BufferState::Filled, BufferState::Free);
}

TqStatus CClusterMgr::PrepareCluster(const TransferDescription& description, bool* changed)
{
    const bool isUpToDate = IsRegisteredFor(description);
    if (changed)
        *changed = !isUpToDate;
    if (isUpToDate) {
        DiscardOldFrames();
        return TQ_OK;
    }
    TQ_TRY(OpenForChange());
    const TqStatus status = RegisterSurfaces(description);
    if (status != TQ_OK)
        UnregisterSurfaces();
    return status;
}

TqStatus CClusterMgr::PrepareSurfaces(const TransferDescription& description)
{
    TQ_TRY(CreateSurfaces());
    TQ_TRY(ComputeSurfaceLayout());
    return PrepareCluster(description);
}

TqStatus CClusterMgr::CreateSurfaceTransfer(const TransferDescription& description, int surfaceIndex,
                                            uint32_t& transfer)
{
    return board_->AddTransfer(description, surfaceIndex, transfer);
}

TqStatus CClusterMgr::DeleteSurfaceTransfer(uint32_t transfer)
{
    return board_->RemoveTransfer(transfer);
}

// ---- Undoing it ----

void CClusterMgr::UnregisterSurfaces()
{
    if (!board_)
        return;
    for (const uint32_t transfer : std::exchange(transfers_, {}))
        DeleteSurfaceTransfer(transfer);
    if (spareTransfer_)
        DeleteSurfaceTransfer(*spareTransfer_);
    spareTransfer_.reset();
    for (const SurfacePtr& surface : surfaces_)
        board_->UnregisterSurface(*surface);
    lastPosition_ = 0;
    lastFetchedStamp_ = 0;
    lentSurfaces_.clear();
    ++generation_;
}

TqStatus CClusterMgr::ResetClusterState(int32_t kernelClusterId)
{
    UnregisterSurfaces();
    kernelClusterId_ = kernelClusterId;
    return TQ_OK;
}

void CClusterMgr::FreeCluster()
{
    UnregisterSurfaces();
    ResizeOwnSurfaces(0);
    surfaces_.clear();
    for (const SurfacePtr& surface : std::exchange(givenSurfaces_, {})) {
        if (surface)
            surface->LeaveCluster();
    }
}

// ---- Acquiring ----

TqHandle CClusterMgr::CallSurface(uint32_t position)
{
    if (position >= transfers_.size())
        return 0;
    // The transfers were made for this layout, whatever the parameters have been set to since.
    surfaces_[position]->RecordLayout(layout_);
    lastPosition_ = position;
    return surfaces_[position]->GetHandle();
}

void CClusterMgr::ReleaseAcquisitionResources()
{
    if (acquisitionState_ == AcquisitionState::Idle)
        return;
    CancelAcquisition();
    EndChannelActivity();
}

std::optional<SurfaceLease> CClusterMgr::FetchFromKernel()
{
    ClusterRequest request = MakeRequest(ClusterOperation::FetchOldest);
    request.tickStamp = lastFetchedStamp_;
    ClusterFetchReply reply{0, -1, 0, {}};
    if (board_->Exchange(IOCTL_TQ_CLUSTER_REQUEST, request, reply) != TQ_OK ||
        static_cast<size_t>(reply.position) >= transfers_.size())
        return std::nullopt;
    lastFetchedStamp_ = reply.tickStamp;
    const auto position = static_cast<uint32_t>(reply.position);
    return SurfaceLease{surfaces_[position]->GetHandle(), position, reply.tickStamp, generation_};
}

/// For the frames that are still to be delivered when the grabber has passed to another channel.
std::optional<SurfaceLease> CClusterMgr::TakeAnnounced(TqHandle announced)
{
    const auto found = std::ranges::find(surfaces_, announced, &CSurface::GetHandle);
    if (found == surfaces_.end() || !(*found)->ChangeState(BufferState::Filled, BufferState::Processing))
        return std::nullopt;
    return SurfaceLease{announced, static_cast<uint32_t>(found - surfaces_.begin()), std::nullopt,
                        generation_};
}

std::optional<SurfaceLease> CClusterMgr::TakeFilledSurface(TqHandle announced)
{
    const std::lock_guard lock(GetLock());
    if (transfers_.empty())
        return std::nullopt;
    const auto lease = OwnsKernelCluster() ? FetchFromKernel() : TakeAnnounced(announced);
    if (lease)
        lentSurfaces_.push_back(lease->surface);
    return lease;
}

void CClusterMgr::ReturnSurface(const SurfaceLease& lease)
{
    const std::lock_guard lock(GetLock());
    if (lease.clusterGeneration != generation_)
        return;
    if (const auto lent = std::ranges::find(lentSurfaces_, lease.surface); lent != lentSurfaces_.end())
        lentSurfaces_.erase(lent);
    CSurface& surface = *surfaces_[lease.position];
    if (surface.IsReserved())
        return;

    if (lease.tickStamp && OwnsKernelCluster()) {
        ClusterRequest request = MakeRequest(ClusterOperation::Release);
        request.tickStamp = *lease.tickStamp;
        request.position = static_cast<int32_t>(lease.position);
        board_->Send(IOCTL_TQ_CLUSTER_REQUEST, request);
    } else {
        const bool isDone = ClusterFlags() & kFreeAfterReader1;
        surface.ChangeState(BufferState::Processing, isDone ? BufferState::Free : BufferState::Filled);
    }
}

} // namespace Driver
