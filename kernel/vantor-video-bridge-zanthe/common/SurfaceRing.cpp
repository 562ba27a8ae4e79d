#include "vantor-video-bridge-zanthe/common/SurfaceRing.h"

using namespace Framework;

namespace Surfaces {

void CSurfaceRing::Assign(COwned<TransferSet>& set, uint32_t clusterId, uint32_t flags,
                          uint32_t startPosition)
{
    TransferSet* former = set_.Detach();
    set_.Reset(set.Detach());
    set.Reset(former);
    BeginRun(clusterId, flags, startPosition);
}

Transfer* CSurfaceRing::At(int32_t position) const
{
    return static_cast<uint32_t>(position) < Count() ? set_->positions[position].Get() : nullptr;
}

SurfaceSlot* CSurfaceRing::SurfaceAt(int32_t position) const
{
    const Transfer* transfer = At(position);
    return transfer ? transfer->Surface() : nullptr;
}

void CSurfaceRing::BeginFilling(int32_t position)
{
    SurfaceAt(position)->state = BufferState::Filling;
    next_ = (position + 1) % Count();
}

void CSurfaceRing::FinishFilling(int32_t position)
{
    const Transfer* transfer = At(position);
    if (!transfer)
        return;
    transfer->SyncPlanes();
    SurfaceSlot& surface = *transfer->Surface();
    MarkFilled(surface);
    OsMemCopy(surface.planeBytes, transfer->planeBytes, sizeof surface.planeBytes);
}

void CSurfaceRing::AbandonFilling(int32_t position)
{
    if (SurfaceSlot* surface = SurfaceAt(position))
        surface->state = BufferState::Free;
}

void CSurfaceRing::SkipFilling(int32_t position)
{
    if (SurfaceSlot* surface = SurfaceAt(position)) {
        MarkFilled(*surface);
        surface->state = BufferState::Free;
    }
}

bool CSurfaceRing::TakeDeleted(TransferRef& transfer)
{
    for (uint32_t position = 0; set_ && position <= Count(); ++position) {
        TransferRef& held = position < Count() ? set_->positions[position] : set_->fallback;
        if (held && held->IsDeleted()) {
            held.Swap(transfer);
            return true;
        }
    }
    return false;
}

} // namespace Surfaces
