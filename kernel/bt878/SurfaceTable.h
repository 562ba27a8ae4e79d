#pragma once

#include "CAdvListObject.h"

namespace Bt878 {

using Protocol::BufferState;

/// What a consumer has done with a surface since it was filled.
enum class ConsumerMark : uint8_t { None, Taken, Released };

/// The state of one surface and of its last fill.
struct CSurfaceInfo {
    static constexpr uint32_t kPlaneSlots = 4;
    static constexpr uint32_t kNoOwner = 0xFFFFFFFF;

    BufferState state = BufferState::Free;
    uint64_t stamp = 0; ///< the CPU ticks at the fill, which identify it
    uint32_t ownerTag = kNoOwner;
    uint32_t planeBytes[kPlaneSlots] = {};
    uint32_t frameNumber = 0;
    uint64_t fillTimeUs = 0;
    FieldKind fieldKind = FieldKind::Unknown;
    uint32_t fieldsPerImage = 0; ///< of its transfer; 0 without one
    bool fifoError = false;
    ConsumerMark consumer1 = ConsumerMark::None;
    ConsumerMark consumer2 = ConsumerMark::None;
};

/// The records of all surfaces, by SurfaceKey. A record, once made, lives as long as the table.
class SurfaceTable {
public:
    ~SurfaceTable() { records_.DeleteAll(); }

    /// Guards the contents of every record, and every channel's SurfaceRing. Nests inside a DPC lock.
    CSpinLock& Lock() { return lock_; }

    // These take the lock.

    CSurfaceInfo* Find(uint32_t key);
    /// Makes the record if need be, and clears it. -1 without memory. Process context.
    int32_t InitSurface(uint32_t key, BufferState state);
    /// -1 for a surface that is unknown or being filled.
    int32_t SetStateIfNotBusy(uint32_t key, BufferState state);
    /// False for an unknown surface.
    bool Snapshot(uint32_t key, CSurfaceInfo& copy);
    /// Notes what a new transfer will write into the surface.
    void Describe(CSurfaceInfo& surface, const TransferRequest& transfer, uint32_t fieldsPerImage);

private:
    CSpinLock lock_;
    CAdvListObject<CSurfaceInfo> records_;
};

} // namespace Bt878
