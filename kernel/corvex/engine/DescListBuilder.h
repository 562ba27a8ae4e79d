#pragma once

#include "corvex/engine/Transfer.h"
#include "framework/DmaBufferTable.h"
#include "protocol/CorvexRequests.h"

namespace Corvex {

/// What the board allows in one chain.
struct ChainLimits {
    int32_t planarBlockBytes;  ///< the piece of a line that one plane sends at a time; -1: the whole line
    uint32_t maxTransferBytes; ///< of one data descriptor
    bool oneLinePerDescriptor; ///< descriptors may not cross the end of a line
};

/// Writes the descriptor chain of one transfer. Each descriptor is written once, as soon as its
/// successor is known, so the builder holds one in hand. Process context.
class CDescListBuilder {
public:
    /// The request has been checked for its size; its contents have not.
    CDescListBuilder(const CDmaBufferTable& buffers, uint64_t scratchBusAddress,
                     const Protocol::Corvex::TransferRequest& request, CTransfer& transfer,
                     const ChainLimits& limits, const DescriptorFormat& format);

    /// False when a buffer is missing or too small, descriptor memory is full or the board does not
    /// take a descriptor.
    bool Build();

private:
    using Region = Protocol::Corvex::TransferRegion;

    bool Prepare();
    bool Finish();
    bool Skip(uint64_t bytes);
    bool AddData(uint32_t bytes, uint32_t plane, uint32_t offset);
    bool AddRegion(const Region& region, uint32_t pitchFactor);
    bool AddLine(const Region& region, const uint32_t offsets[]);
    bool AddLinePiece(uint32_t plane, uint32_t lead, uint32_t store, uint32_t chunk, uint32_t offset);
    bool AddWholeImage();
    bool AddFieldPair(uint32_t firstField);
    bool NewDescriptor(uint32_t word0, uint32_t word1, uint32_t count);

    bool NeedsLineByLine() const;
    uint64_t LineBytes(const Region& region) const;
    uint32_t RegionLine(const Region& region, uint32_t i) const;

    const CDmaBufferTable& buffers_;
    uint64_t scratch_;
    const Protocol::Corvex::TransferRequest& request_;
    CTransfer& transfer_;
    ChainLimits limits_;
    DescriptorFormat format_;
    uint32_t planeCount_ = 0;
    uint32_t span_[Protocol::Corvex::kMaxPlanes]{};
    DmaDescriptor pending_{};
    int32_t pendingIndex_ = -1;
    bool nextStartsSecondChain_ = false;
};

} // namespace Corvex
