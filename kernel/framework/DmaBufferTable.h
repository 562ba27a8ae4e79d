#pragma once

#include "framework/DmaBuffer.h"
#include "framework/IoRequest.h"
#include "framework/ListObject.h"

namespace Framework {

/// The DMA buffers of one board, and the requests that manage them. A buffer gets its index only when
/// it is wholly mapped, so no other request can meet a half-built one.
class CDmaBufferTable : public CListObject<CDmaBuffer, 4096> {
public:
    int32_t LockUserBuffer(const IoRequest& request, OsDmaObject* dma, bool allowAbove4Gb);
    int32_t AllocateKernelBuffer(const IoRequest& request, OsDmaObject* dma);
    /// The index goes at once; the memory stays while a transfer holds a reference.
    int32_t FreeBuffer(const IoRequest& request);
};

} // namespace Framework
