// What a core knows about each of the library's surfaces.
#pragma once

#include "framework/IoRequest.h"
#include "framework/Locks.h"
#include "framework/TransferInfo.h"
#include "protocol/GenericRequests.h"

namespace Surfaces {

using Protocol::BufferState;

constexpr uint32_t kSlotCount = 4096;
constexpr uint32_t kMaxPlanes = Framework::CTransferInfo::kMaxPlanes;
constexpr uint32_t kNoCluster = 0xFFFFFFFF;

/// How far a reader has got with the picture in a surface.
enum class ReaderMark : uint8_t { None, Fetched, Released };

/// Guarded by the lock of the core's acquisition, like the rings that lead to it.
struct SurfaceSlot {
    BufferState state = BufferState::Free;
    uint32_t cluster = 0;   ///< the cluster that filled it
    uint64_t tickStamp = 0; ///< when it was filled; readers name the picture by this
    uint64_t epochTimeUs = 0;
    uint32_t frameNumber = 0;
    uint32_t planeBytes[kMaxPlanes] = {};
    ReaderMark holderMark = ReaderMark::None;
    ReaderMark observerMark = ReaderMark::None;
};

class CSurfaceTable {
public:
    /// Whether a transfer request may name this slot: -1 stands for "no surface".
    static constexpr bool IsValidInRequest(int32_t slot) { return slot >= -1 && slot < int32_t{kSlotCount}; }

    /// Null for anything but a slot number.
    SurfaceSlot* Find(uint32_t slot) { return slot < kSlotCount ? &slots_[slot] : nullptr; }

    /// Serves the operations of IOCTL_TQ_BUFFER_STATE that all families have, and refuses the others.
    /// Takes `lock`, and writes the reply after letting go of it.
    int32_t Serve(const Protocol::BufferStateRequest& query, const Framework::IoRequest& request,
                  Framework::CSpinLock& lock);

private:
    SurfaceSlot slots_[kSlotCount];
};

} // namespace Surfaces
