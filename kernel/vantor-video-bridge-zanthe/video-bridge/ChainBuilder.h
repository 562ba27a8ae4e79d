#pragma once

#include "framework/DmaBufferTable.h"
#include "vantor-video-bridge-zanthe/common/Transfer.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

/// Where every chain ends, and where the engine waits while no grabber has data for it.
constexpr uint32_t kIdleLink = Surfaces::kLocalMemoryBase | Surfaces::CDescriptorChain::kToHost;

/// Whether a request is one that CChainBuilder may be given.
bool IsValid(const ImageTransferRequest& request);
bool IsValid(const BridgeTransferRequest& request);

/// Writes the descriptors of one new transfer. What the board sends but nobody wants goes to the
/// scratch buffer. A build fails for an unknown or too small buffer, when descriptor memory is full and
/// when the board does not answer.
class CChainBuilder {
public:
    CChainBuilder(Surfaces::Transfer& transfer, const CDmaBufferTable& buffers, uint32_t scratchAddress)
        : transfer_(transfer), chain_(transfer), buffers_(buffers), scratchAddress_(scratchAddress)
    {
    }

    /// The board sends an image line by line, and each line plane by plane.
    bool Build(const ImageTransferRequest& request);
    /// An encoder lane sends a plain run of bytes.
    bool Build(const BridgeTransferRequest& request);

private:
    struct Plane {
        uint32_t index;
        uint32_t lineBytes;
        uint32_t divisor;
        uint32_t codeBits;
        int64_t offset; ///< of the next line in the buffer
        int64_t stepBytes;
    };

    static Plane DescribePlane(const ImageTransferRequest& request, uint32_t index);
    bool AttachBuffer(uint32_t plane, uint32_t bufferIndex);
    bool StoreLine(Plane& plane, uint32_t line);
    bool DiscardLine(const Plane& plane, uint32_t line);
    bool DiscardLines(const Plane* planes, uint32_t planeCount, uint64_t lineCount);
    bool Discard(uint32_t lengthBytes, uint32_t maxPieceBytes, uint32_t localWord, uint32_t codeBits);
    bool StoreStream(const BridgeTransferRequest& request);

    Surfaces::Transfer& transfer_;
    Surfaces::CDescriptorChain chain_;
    const CDmaBufferTable& buffers_;
    uint32_t scratchAddress_;
};

} // namespace VideoBridge
