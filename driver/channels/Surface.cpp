#include "channels/Surface.h"

#include <cstdlib>
#include <cstring>

namespace Driver {

using Protocol::BufferState;

namespace {

constexpr size_t kPageBytes = 4096;
constexpr StaticAttributes kWritable{TQ_CategoryList_Cluster, TQ_LEVEL_ADJUST};
constexpr StaticAttributes kReadOnly{TQ_CategoryList_Cluster, TQ_LEVEL_ADJUST | TQ_LEVEL_READ_ONLY};

} // namespace

CHandleTable<CSurface, kMaxSurfaces>& SurfaceTable()
{
    static auto* table = new CHandleTable<CSurface, kMaxSurfaces>;
    return *table;
}

std::shared_ptr<CSurface> CreateSurface()
{
    return SurfaceTable().Add([](uint32_t index) { return std::make_shared<CSurface>(index); });
}

std::shared_ptr<CSurface> FindSurface(TqHandle handle)
{
    return ClassOf(handle) == HandleClass::Surface ? SurfaceTable().GetSlot(IndexOf(handle)) : nullptr;
}

TqStatus CSurface::CTimeStamp::Get(CValue& value, uint32_t element) const
{
    value = element == 0 ? Value() : Value() >> 32;
    return element < GetCount() ? TQ_OK : TQ_OUT_OF_BOUND;
}

TqStatus CSurface::CTimeStamp::GetInt(int32_t& value, uint32_t element) const
{
    int64_t wide = 0;
    TQ_TRY(GetInt64(wide, element));
    value = static_cast<int32_t>(wide);
    return TQ_OK;
}

void CSurface::FreeMemory::operator()(void* memory) const
{
    std::free(memory);
}

CSurface::CSurface(uint32_t index) : index_(index)
{
    using Signaler = CParameterSignaler<CSurface>;
    AddStatic(TQ_SurfaceAddr, kWritable, addresses_,
              Signaler(this, &CSurface::OnAddressSet).RestoringOnRefusal());
    AddStatic(TQ_SurfaceSize, kWritable, sizes_, Signaler(this, &CSurface::OnSizeSet).RestoringOnRefusal());
    AddStatic(TQ_SurfacePitch, kWritable, pitches_,
              Signaler(this, &CSurface::OnPitchSet).RestoringOnRefusal());
    AddStatic(TQ_PlaneCount, kWritable, planeCount_,
              Signaler(this, &CSurface::OnPlaneCountSet, &CSurface::OnPlaneCountGet));
    AddStatic(TQ_SurfaceSizeX, kWritable, width_);
    AddStatic(TQ_SurfaceSizeY, kWritable, height_);
    AddStatic(TQ_SurfaceColorFormat, kWritable, colorFormat_);
    AddStatic(TQ_SurfaceState, kWritable, state_,
              Signaler(this, &CSurface::OnStateSet, &CSurface::OnStateGet));
    AddStatic(TQ_sctxt, kWritable, context_);
    AddStatic(TQ_TimeStamp_us, kReadOnly, timeStampUs_, Signaler(this, nullptr, &CSurface::OnTimeStampGet));
    AddStatic(TQ_TransferReport, kReadOnly, transferReport_,
              Signaler(this, nullptr, &CSurface::OnTransferReportGet));
}

uint32_t CSurface::GetPlaneCount() const
{
    const std::lock_guard lock(GetLock());
    uint32_t count = knownPlaneCount_;
    while (knownPlaneCount_ == 0 && count < kMaxPlanes && addresses_[count].Value() != 0)
        ++count;
    return count;
}

int32_t CSurface::GetColorFormat() const
{
    const std::lock_guard lock(GetLock());
    return colorFormat_.Int();
}

SurfacePlanes CSurface::GetPlanes() const
{
    const std::lock_guard lock(GetLock());
    SurfacePlanes planes;
    for (uint32_t p = 0; p < kMaxPlanes; ++p) {
        planes[p] = {reinterpret_cast<void*>(addresses_[p].Value()), static_cast<uint64_t>(sizes_[p].Value()),
                     static_cast<uint32_t>(pitches_[p].Value())};
    }
    return planes;
}

TqStatus CSurface::Allocate(const SurfacePlanes& planes)
{
    Memory memory;
    for (uint32_t p = 0; p < kMaxPlanes && planes[p].sizeBytes > 0; ++p) {
        void* address = nullptr;
        if (posix_memalign(&address, kPageBytes, planes[p].sizeBytes) != 0)
            return TQ_NO_MORE_RESOURCES;
        memory[p].reset(std::memset(address, 0, planes[p].sizeBytes));
    }

    const std::lock_guard lock(GetLock());
    // The application may still be showing the image of a reserved surface.
    if (isReserved_ && !reservedMemory_[0])
        reservedMemory_ = std::move(memory_);
    memory_ = std::move(memory);
    for (uint32_t p = 0; p < kMaxPlanes; ++p) {
        addresses_[p].Store(reinterpret_cast<intptr_t>(memory_[p].get()));
        sizes_[p].Store(static_cast<int64_t>(planes[p].sizeBytes));
        pitches_[p].Store(planes[p].pitchBytes);
    }
    return TQ_OK;
}

void CSurface::SuggestPitch(uint32_t plane, uint32_t pitchBytes)
{
    const std::lock_guard lock(GetLock());
    if (!isPitchGiven_[plane])
        pitches_[plane].Store(pitchBytes);
}

void CSurface::RecordLayout(const ImageLayout& layout)
{
    const std::lock_guard lock(GetLock());
    colorFormat_.Store(layout.colorFormat);
    width_.Store(layout.width);
    height_.Store(layout.height);
    knownPlaneCount_ = layout.planeCount;
}

bool CSurface::JoinCluster()
{
    const std::lock_guard lock(GetLock());
    return !IsRetired() && !std::exchange(isInCluster_, true);
}

void CSurface::LeaveCluster()
{
    const std::lock_guard lock(GetLock());
    isInCluster_ = false;
}

TqStatus CSurface::Delete()
{
    const std::lock_guard lock(GetLock());
    if (isInCluster_ || IsRetired())
        return isInCluster_ ? TQ_IN_USE : TQ_INVALID_HANDLE;
    Retire();
    SurfaceTable().Remove(index_);
    return TQ_OK;
}

void CSurface::SetRegistration(const std::optional<SurfaceRegistration>& registration)
{
    const std::lock_guard lock(GetLock());
    registration_ = registration;
}

std::optional<SurfaceRegistration> CSurface::GetRegistration() const
{
    const std::lock_guard lock(GetLock());
    return registration_;
}

bool CSurface::IsReserved() const
{
    const std::lock_guard lock(GetLock());
    return isReserved_;
}

bool CSurface::ChangeState(BufferState from, BufferState to)
{
    const std::lock_guard lock(GetLock());
    BufferState state{};
    return registration_ && registration_->owner->GetBufferState(registration_->slot, state) == TQ_OK &&
           state == from && registration_->owner->SetBufferState(registration_->slot, to) == TQ_OK;
}

TqStatus CSurface::OnAddressSet(CParameter&, uint32_t plane)
{
    // A 32-bit program may pass an address as an integer, whose top bit is then no sign.
    const int64_t address = addresses_[plane].Value();
    if (address < 0 && address >= INT32_MIN)
        addresses_[plane].Store(static_cast<uint32_t>(address));
    return memory_[0] ? TQ_NOT_SUPPORTED : TQ_OK;
}

TqStatus CSurface::OnSizeSet(CParameter&, uint32_t plane)
{
    if (memory_[0])
        return TQ_NOT_SUPPORTED;
    return sizes_[plane].Value() >= 0 && sizes_[plane].Value() <= UINT32_MAX ? TQ_OK : TQ_RANGE_ERROR;
}

TqStatus CSurface::OnPitchSet(CParameter&, uint32_t plane)
{
    if (memory_[0])
        return TQ_NOT_SUPPORTED;
    if (pitches_[plane].Value() < 0 || pitches_[plane].Value() > INT32_MAX)
        return TQ_RANGE_ERROR;
    isPitchGiven_[plane] = pitches_[plane].Value() != 0;
    return TQ_OK;
}

TqStatus CSurface::OnPlaneCountSet(CParameter&, uint32_t)
{
    if (planeCount_.Value() < 0 || planeCount_.Value() > kMaxPlanes)
        return TQ_RANGE_ERROR;
    knownPlaneCount_ = static_cast<uint32_t>(planeCount_.Value());
    return TQ_OK;
}

TqStatus CSurface::OnPlaneCountGet(CParameter& value, uint32_t)
{
    return value.Assign(GetPlaneCount());
}

TqStatus CSurface::OnStateSet(CParameter& value, uint32_t)
{
    const int32_t state = value.Int();
    if (state != TQ_SurfaceState_FREE && state != TQ_SurfaceState_RESERVED)
        return TQ_INVALID_VALUE;
    if (registration_)
        TQ_TRY(
            registration_->owner->SetBufferState(registration_->slot, static_cast<BufferState>(state - 1)));
    isReserved_ = state == TQ_SurfaceState_RESERVED;
    if (!isReserved_)
        reservedMemory_ = {};
    return TQ_OK;
}

TqStatus CSurface::OnStateGet(CParameter& value, uint32_t)
{
    BufferState state = isReserved_ ? BufferState::Reserved : BufferState::Free;
    if (registration_)
        TQ_TRY(registration_->owner->GetBufferState(registration_->slot, state));
    return value.Assign(static_cast<uint32_t>(state) + 1);
}

TqStatus CSurface::OnTimeStampGet(CParameter&, uint32_t)
{
    auto timeUs = static_cast<uint64_t>(timeStampUs_.Value());
    if (registration_)
        TQ_TRY(registration_->owner->GetFillTime(registration_->slot, timeUs));
    timeStampUs_.Store(static_cast<int64_t>(timeUs));
    return TQ_OK;
}

TqStatus CSurface::OnTransferReportGet(CParameter& value, uint32_t)
{
    int32_t report = value.Int();
    if (registration_)
        TQ_TRY(registration_->owner->GetTransferReport(registration_->slot, report));
    return value.Assign(report);
}

} // namespace Driver
