#pragma once

#include "framework/DmaBuffer.h"

namespace Framework {

/// A 16-byte DMA descriptor; each family gives the words their meaning.
struct DmaDescriptor {
    uint32_t words[4];
};

/// The chain of descriptors that takes one image into one surface.
class CTransferInfo : public CSharedObject {
public:
    static constexpr uint32_t kMaxPlanes = 4;

    /// Answers the slot, or -1 when descriptor memory is full.
    virtual int32_t AllocateDescriptorSlot() = 0;
    virtual bool WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot) = 0;

    /// Call when the board has finished the transfer. Also in a deferred routine.
    void SyncPlanes() const
    {
        for (const CRef<CDmaBuffer>& plane : planes) {
            if (plane)
                plane->Sync();
        }
    }

    uint32_t storedBytes = 0;
    int32_t firstSlot = -1;
    uint32_t baseAddress = 0;            ///< of slot 0, as the board sees it
    int32_t surfaceSlot = -1;            ///< the surface's state record; -1 when the image is thrown away
    CRef<CDmaBuffer> planes[kMaxPlanes]; ///< keep the memory mapped for as long as the chain exists

protected:
    using CSharedObject::CSharedObject;
};

} // namespace Framework
