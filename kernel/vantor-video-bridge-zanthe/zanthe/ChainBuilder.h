#pragma once

#include "framework/DmaBufferTable.h"
#include "protocol/AcquisitionRequests.h"
#include "vantor-video-bridge-zanthe/common/Transfer.h"
#include "vantor-video-bridge-zanthe/zanthe/Registers.h"

namespace Zanthe {

/// Writes the descriptors of one new transfer, which copies one image from on-board memory to the
/// host. A build fails for an unknown buffer, a bad plane count, a full descriptor memory and a board
/// that does not answer.
class CChainBuilder {
public:
    CChainBuilder(Surfaces::Transfer& transfer, const CDmaBufferTable& buffers, uint32_t scratchAddress)
        : transfer_(transfer), chain_(transfer), buffers_(buffers), scratchAddress_(scratchAddress)
    {
    }

    bool Build(const Protocol::CreateTransferRequest& request);

    /// Whether a transfer with a surface may have that many planes.
    static bool TakesPlanes(uint32_t planeCount) { return planeCount >= 1 && planeCount <= kMaxPlanes; }

private:
    static constexpr uint32_t kMaxPlanes = 3;

    bool BuildDummy(uint64_t totalBytes);
    bool BuildRun(uint32_t totalBytes);
    bool BuildLines(const Protocol::CreateTransferRequest& request, uint32_t planeCount, uint32_t lineBytes,
                    uint32_t pitchBytes);
    bool Append(uint32_t plane, uint32_t offset, uint32_t lengthBytes, bool bottomUp, uint32_t maxPieceBytes);
    bool AttachBuffer(uint32_t plane, uint32_t bufferIndex);

    Surfaces::Transfer& transfer_;
    Surfaces::CDescriptorChain chain_;
    const CDmaBufferTable& buffers_;
    uint32_t scratchAddress_;
    uint32_t localAddress_ = 0;
};

} // namespace Zanthe
