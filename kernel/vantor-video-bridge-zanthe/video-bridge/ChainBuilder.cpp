#include "vantor-video-bridge-zanthe/video-bridge/ChainBuilder.h"

using Surfaces::CSurfaceTable;
using Surfaces::kLocalMemoryBase;

namespace VideoBridge {
namespace {

constexpr uint32_t kPlaneCodeShift = 29;
constexpr uint32_t kLineAlignment = 8;
/// The bits above belong to the descriptor's flags.
constexpr uint32_t kMaxPieceBytes = 0x1000000 - kLineAlignment;
constexpr uint32_t kStreamOffsetMask = 0x0FFFFFF0;
constexpr uint32_t kDiscardedStream = kLocalMemoryBase | kStreamOffsetMask;

uint32_t LineWord(uint32_t line, uint32_t plane)
{
    return kLocalMemoryBase | line << 16 | plane << 8;
}

} // namespace

bool IsValid(const ImageTransferRequest& request)
{
    // Without planes the chain stays empty, and so fails once the transfer is listed.
    if (!CSurfaceTable::IsValidInRequest(request.surfaceSlot) || request.planeCount > kMaxPlanes)
        return false;
    for (uint32_t plane = 0; plane < request.planeCount; ++plane) {
        if (request.lineBytes[plane] > kMaxPieceBytes ||
            (request.surfaceSlot != kNoSurface && request.lineDivisors[plane] == 0))
            return false;
    }
    return true;
}

bool IsValid(const BridgeTransferRequest& request)
{
    return CSurfaceTable::IsValidInRequest(request.surfaceSlot) && request.kind == kStreamTransfer &&
           request.maxPieceBytes != 0;
}

CChainBuilder::Plane CChainBuilder::DescribePlane(const ImageTransferRequest& request, uint32_t index)
{
    Plane plane{index,
                request.lineBytes[index],
                request.lineDivisors[index],
                request.planeCodes[index] << kPlaneCodeShift,
                0,
                0};
    if (request.surfaceSlot == kNoSurface)
        return plane;

    plane.lineBytes = (plane.lineBytes + kLineAlignment - 1) / kLineAlignment * kLineAlignment;
    const uint32_t pitchBytes = Max(request.pitchBytes[index], plane.lineBytes);
    plane.stepBytes = request.bottomUp ? -int64_t{pitchBytes} : int64_t{pitchBytes};
    if (request.bottomUp) {
        const uint64_t endOffset = uint64_t{request.lineCount / plane.divisor} * pitchBytes;
        plane.offset = static_cast<int64_t>(endOffset - pitchBytes);
    }
    return plane;
}

bool CChainBuilder::Build(const ImageTransferRequest& request)
{
    const bool hasSurface = request.surfaceSlot != kNoSurface;
    Plane planes[kMaxPlanes];
    for (uint32_t index = 0; index < request.planeCount; ++index) {
        planes[index] = DescribePlane(request, index);
        if (hasSurface && !AttachBuffer(index, request.buffers[index]))
            return false;
    }

    uint64_t discardedLines = request.extraLineCount;
    if (hasSurface) {
        for (uint32_t line = 0; line < request.lineCount; ++line) {
            for (Plane* plane = planes; plane < planes + request.planeCount; ++plane) {
                if (!(line % plane->divisor == 0 ? StoreLine(*plane, line) : DiscardLine(*plane, line)))
                    return false;
            }
        }
    } else {
        discardedLines += request.lineCount;
    }
    return DiscardLines(planes, request.planeCount, discardedLines) && chain_.Finish(kIdleLink);
}

bool CChainBuilder::Build(const BridgeTransferRequest& request)
{
    if (request.sizeBytes == 0)
        return false;
    const bool built = request.surfaceSlot == kNoSurface
                           ? Discard(request.sizeBytes, request.maxPieceBytes, kDiscardedStream, 0)
                           : AttachBuffer(0, request.buffer) && StoreStream(request);
    return built && chain_.Finish(kIdleLink);
}

bool CChainBuilder::AttachBuffer(uint32_t plane, uint32_t bufferIndex)
{
    transfer_.planes[plane] = buffers_.Acquire(bufferIndex);
    return static_cast<bool>(transfer_.planes[plane]);
}

bool CChainBuilder::StoreLine(Plane& plane, uint32_t line)
{
    CDmaBuffer& buffer = *transfer_.planes[plane.index];
    if (plane.offset < 0 || !RangeFits(plane.offset, plane.lineBytes, buffer.Size()))
        return false;
    for (uint32_t done = 0; done < plane.lineBytes;) {
        uint64_t busAddress;
        uint32_t pieceBytes;
        if (!buffer.GetBusAddress(static_cast<uint32_t>(plane.offset) + done, busAddress, pieceBytes,
                                  plane.stepBytes < 0))
            return false;
        pieceBytes = Min(pieceBytes, plane.lineBytes - done);
        if (!chain_.Append(static_cast<uint32_t>(busAddress), LineWord(line, plane.index),
                           plane.codeBits | pieceBytes))
            return false;
        done += pieceBytes;
    }
    transfer_.planeBytes[plane.index] += plane.lineBytes;
    plane.offset += plane.stepBytes;
    return true;
}

bool CChainBuilder::DiscardLine(const Plane& plane, uint32_t line)
{
    return Discard(plane.lineBytes, kScratchBytes, LineWord(line, plane.index), plane.codeBits);
}

bool CChainBuilder::DiscardLines(const Plane* planes, uint32_t planeCount, uint64_t lineCount)
{
    for (uint64_t line = 0; line < lineCount; ++line) {
        for (const Plane* plane = planes; plane < planes + planeCount; ++plane) {
            if (!DiscardLine(*plane, static_cast<uint32_t>(line)))
                return false;
        }
    }
    return true;
}

bool CChainBuilder::Discard(uint32_t lengthBytes, uint32_t maxPieceBytes, uint32_t localWord,
                            uint32_t codeBits)
{
    // Even an empty line gets its descriptor.
    do {
        const uint32_t pieceBytes = Min(lengthBytes, Min(maxPieceBytes, kScratchBytes));
        if (!chain_.Append(scratchAddress_, localWord, codeBits | pieceBytes))
            return false;
        lengthBytes -= pieceBytes;
    } while (lengthBytes > 0);
    return true;
}

bool CChainBuilder::StoreStream(const BridgeTransferRequest& request)
{
    const uint32_t maxPieceBytes = Min(request.maxPieceBytes, kMaxPieceBytes);
    for (uint32_t offset = 0; offset < request.sizeBytes;) {
        uint64_t busAddress;
        uint32_t pieceBytes;
        if (!transfer_.planes[0]->GetBusAddress(offset, busAddress, pieceBytes))
            return false;
        pieceBytes = Min(pieceBytes, Min(maxPieceBytes, request.sizeBytes - offset));
        const uint32_t localWord = kLocalMemoryBase | (offset << 4 & kStreamOffsetMask);
        if (!chain_.Append(static_cast<uint32_t>(busAddress), localWord, pieceBytes))
            return false;
        offset += pieceBytes;
    }
    transfer_.planeBytes[0] = request.sizeBytes;
    return true;
}

} // namespace VideoBridge
