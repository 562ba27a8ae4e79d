#include "corvex/engine/DescListBuilder.h"

namespace Corvex {

using Protocol::Corvex::LineOrder;
using Protocol::Corvex::TransferRequest;

CDescListBuilder::CDescListBuilder(const CDmaBufferTable& buffers, uint64_t scratchBusAddress,
                                   const TransferRequest& request, CTransfer& transfer,
                                   const ChainLimits& limits, const DescriptorFormat& format)
    : buffers_(buffers),
      scratch_(scratchBusAddress),
      request_(request),
      transfer_(transfer),
      limits_(limits),
      format_(format),
      planeCount_(request.planeCount)
{
}

bool CDescListBuilder::Build()
{
    if (!Prepare())
        return false;
    if (request_.bufferState < 0) {
        uint64_t bytes = 0;
        for (uint32_t r = 0; r < request_.regionCount; ++r)
            bytes += uint64_t{request_.regions[r].imageLines} * LineBytes(request_.regions[r]);
        return Skip(bytes) && Finish();
    }
    if (request_.lineOrder == LineOrder::TwoFields) {
        if (!AddFieldPair(0))
            return false;
        nextStartsSecondChain_ = true;
        return AddFieldPair(1);
    }
    if (limits_.oneLinePerDescriptor || NeedsLineByLine()) {
        for (uint32_t r = 0; r < request_.regionCount; ++r) {
            if (!AddRegion(request_.regions[r], 1))
                return false;
        }
        return Finish();
    }
    return AddWholeImage() && Finish();
}

bool CDescListBuilder::NeedsLineByLine() const
{
    const Region& region = request_.regions[0];
    return !(planeCount_ == 1 && request_.regionCount == 1 &&
             request_.pitchBytes[0] == region.storedBytes[0] &&
             region.storedBytes[0] == region.cameraLineBytes[0] && request_.bottomUp == 0 &&
             request_.lineOrder == LineOrder::Normal);
}

uint64_t CDescListBuilder::LineBytes(const Region& region) const
{
    uint64_t bytes = 0;
    for (uint32_t p = 0; p < planeCount_; ++p)
        bytes += region.cameraLineBytes[p];
    return bytes;
}

bool CDescListBuilder::Prepare()
{
    if (request_.regionCount > Protocol::Corvex::kMaxRegions || planeCount_ == 0 ||
        planeCount_ > Protocol::Corvex::kMaxPlanes)
        return false;
    if (request_.bufferState >= 0) {
        for (uint32_t p = 0; p < planeCount_; ++p) {
            transfer_.planes[p] = buffers_.Acquire(request_.buffers[p]);
            if (!transfer_.planes[p])
                return false;
        }
    }
    for (uint32_t p = 0; p < planeCount_; ++p)
        span_[p] = request_.regionCount == 1 ? 1 : (request_.pitchBytes[p] + 4095) >> 12;
    transfer_.bytesPerLine = 0;
    if (request_.regionCount == 1) {
        for (uint32_t p = 0; p < planeCount_; ++p)
            transfer_.bytesPerLine += request_.regions[0].storedBytes[p];
    }
    return true;
}

uint32_t CDescListBuilder::RegionLine(const Region& region, uint32_t i) const
{
    uint32_t line = i;
    if (request_.lineOrder == LineOrder::FromBothEnds)
        line = i % 2 == 0 ? i / 2 : region.regionLines - 1 - i / 2;
    if (request_.bottomUp != 0)
        line = region.regionLines - 1 - line;
    return line;
}

bool CDescListBuilder::AddRegion(const Region& region, uint32_t pitchFactor)
{
    if (region.linesBefore + uint64_t{region.regionLines} > region.imageLines)
        return false;
    if (!Skip(uint64_t{region.linesBefore} * LineBytes(region)))
        return false;
    for (uint32_t i = 0; i < region.regionLines; ++i) {
        const uint64_t line = RegionLine(region, i) + uint64_t{region.firstLine};
        uint32_t offsets[Protocol::Corvex::kMaxPlanes]{};
        for (uint32_t p = 0; p < planeCount_; ++p) {
            const uint64_t offset = line * pitchFactor * request_.pitchBytes[p] + region.bufferOffset[p];
            if (offset > 0xFFFFFFFF)
                return false;
            offsets[p] = static_cast<uint32_t>(offset);
        }
        if (!AddLine(region, offsets))
            return false;
    }
    return Skip(uint64_t{region.imageLines - region.linesBefore - region.regionLines} * LineBytes(region));
}

bool CDescListBuilder::AddLine(const Region& region, const uint32_t offsets[])
{
    uint32_t remaining[Protocol::Corvex::kMaxPlanes];
    uint32_t lead[Protocol::Corvex::kMaxPlanes];
    uint32_t store[Protocol::Corvex::kMaxPlanes];
    uint32_t offset[Protocol::Corvex::kMaxPlanes];
    for (uint32_t p = 0; p < planeCount_; ++p) {
        remaining[p] = region.cameraLineBytes[p];
        lead[p] = region.leadBytes[p];
        store[p] = region.storedBytes[p];
        offset[p] = offsets[p];
    }
    const uint32_t blockLimit = static_cast<uint32_t>(limits_.planarBlockBytes);
    while (remaining[0] != 0) {
        for (uint32_t p = 0; p < planeCount_; ++p) {
            const uint32_t chunk = Min(remaining[p], blockLimit);
            const uint32_t leadPart = Min(lead[p], chunk);
            const uint32_t storePart = Min(store[p], chunk - leadPart);
            if (!AddLinePiece(p, leadPart, storePart, chunk, offset[p]))
                return false;
            remaining[p] -= chunk;
            lead[p] -= leadPart;
            store[p] -= storePart;
            offset[p] += storePart;
        }
    }
    return true;
}

bool CDescListBuilder::AddLinePiece(uint32_t plane, uint32_t lead, uint32_t store, uint32_t chunk,
                                    uint32_t offset)
{
    return Skip(lead) && AddData(store, plane, offset) && Skip(chunk - lead - store);
}

bool CDescListBuilder::AddWholeImage()
{
    const Region& region = request_.regions[0];
    if (region.linesBefore + uint64_t{region.regionLines} > region.imageLines)
        return false;
    const uint64_t stored = uint64_t{region.regionLines} * region.storedBytes[0];
    const uint64_t offset = uint64_t{region.firstLine} * request_.pitchBytes[0] + region.bufferOffset[0];
    if (stored > 0xFFFFFFFF || offset > 0xFFFFFFFF)
        return false;
    return Skip(uint64_t{region.cameraLineBytes[0]} * region.linesBefore) &&
           AddData(static_cast<uint32_t>(stored), 0, static_cast<uint32_t>(offset)) &&
           Skip(uint64_t{region.imageLines - region.linesBefore - region.regionLines} *
                region.cameraLineBytes[0]);
}

bool CDescListBuilder::AddFieldPair(uint32_t firstField)
{
    for (uint32_t pass = 0; pass < 2; ++pass) {
        const bool oddField = (pass == 0) == (firstField == 1);
        for (uint32_t r = 0; r < request_.regionCount; ++r) {
            Region half = request_.regions[r];
            half.imageLines /= 2;
            half.regionLines /= 2;
            half.linesBefore /= 2;
            half.firstLine /= 2;
            if (oddField) {
                for (uint32_t p = 0; p < planeCount_; ++p)
                    half.bufferOffset[p] += request_.pitchBytes[p];
            }
            if (!AddRegion(half, 2))
                return false;
        }
    }
    return Finish();
}

bool CDescListBuilder::AddData(uint32_t bytes, uint32_t plane, uint32_t offset)
{
    CDmaBuffer* buffer = transfer_.planes[plane].Get();
    while (bytes != 0) {
        uint64_t busAddress = 0;
        uint32_t contiguous = 0;
        if (!buffer ||
            !buffer->GetBusAddress(offset, busAddress, contiguous, request_.bottomUp != 0, span_[plane]))
            return false;
        const uint32_t count = Min(Min(bytes, contiguous), limits_.maxTransferBytes);
        if (count == 0 ||
            !NewDescriptor(static_cast<uint32_t>(busAddress >> 32), static_cast<uint32_t>(busAddress), count))
            return false;
        transfer_.storedBytes += count;
        offset += count;
        bytes -= count;
    }
    return true;
}

bool CDescListBuilder::Skip(uint64_t bytes)
{
    while (bytes != 0) {
        const uint32_t count = static_cast<uint32_t>(Min<uint64_t>(bytes, kDiscardPieceBytes));
        if (!NewDescriptor(static_cast<uint32_t>(scratch_ >> 32), static_cast<uint32_t>(scratch_),
                           count | kDiscard))
            return false;
        bytes -= count;
    }
    return true;
}

bool CDescListBuilder::NewDescriptor(uint32_t word0, uint32_t word1, uint32_t count)
{
    const int32_t index = transfer_.AllocateDescriptorSlot();
    if (index < 0)
        return false;
    if (nextStartsSecondChain_) {
        transfer_.secondStart = index;
        nextStartsSecondChain_ = false;
    }
    if (pendingIndex_ >= 0) {
        pending_.words[3] = format_.LinkTo(index) | format_.linkFlags;
        if (!transfer_.WriteDescriptor(pending_, pendingIndex_))
            return false;
    }
    pending_ = {{word0, word1, count, 0}};
    pendingIndex_ = index;
    return true;
}

bool CDescListBuilder::Finish()
{
    if (pendingIndex_ < 0)
        return true;
    pending_.words[2] = (pending_.words[2] | kLastDescriptor) & ~kDiscard;
    pending_.words[3] = format_.lastLink;
    const int32_t index = Exchange(pendingIndex_, -1);
    return transfer_.WriteDescriptor(pending_, index);
}

} // namespace Corvex
