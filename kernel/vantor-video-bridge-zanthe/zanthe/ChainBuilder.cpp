#include "vantor-video-bridge-zanthe/zanthe/ChainBuilder.h"

namespace Zanthe {
namespace {

constexpr uint32_t kNoLimit = 0xFFFFFFFF;

} // namespace

bool CChainBuilder::Build(const Protocol::CreateTransferRequest& request)
{
    localAddress_ = Surfaces::kLocalMemoryBase + request.imageBufferLocation;
    const uint64_t lineBytes = uint64_t{request.width} * request.pixelSize;
    if (lineBytes > UINT32_MAX || lineBytes * request.height > UINT32_MAX)
        return false;
    if (request.surfaceSlot < 0)
        return BuildDummy(lineBytes * request.height) && chain_.Finish(kEndLink);

    const uint32_t planeCount = request.planeCount;
    if (!TakesPlanes(planeCount))
        return false;
    for (uint32_t plane = 0; plane < planeCount; ++plane) {
        if (!AttachBuffer(plane, request.buffers[plane]))
            return false;
    }
    const auto line = static_cast<uint32_t>(lineBytes);
    const bool bottomUp = (request.bottomUp & 0xFF) == 1;
    bool built;
    if (planeCount == 1 && !bottomUp && request.pitchBytes <= line)
        built = BuildRun(line * request.height);
    else if (planeCount == 3)
        built = BuildLines(request, 3, line / 3, Max(request.pitchBytes, line / 3));
    else
        built = BuildLines(request, planeCount, line, Max(request.pitchBytes, line));
    return built && chain_.Finish(kEndLink);
}

bool CChainBuilder::BuildDummy(uint64_t totalBytes)
{
    for (uint64_t done = 0; done < totalBytes;) {
        const auto pieceBytes = static_cast<uint32_t>(Min<uint64_t>(totalBytes - done, kScratchBytes));
        if (!chain_.Append(scratchAddress_, localAddress_, pieceBytes))
            return false;
        localAddress_ += pieceBytes;
        transfer_.planeBytes[0] += pieceBytes;
        done += pieceBytes;
    }
    return true;
}

bool CChainBuilder::BuildRun(uint32_t totalBytes)
{
    return Append(0, 0, totalBytes, false, kLargePieceBytes);
}

bool CChainBuilder::BuildLines(const Protocol::CreateTransferRequest& request, uint32_t planeCount,
                               uint32_t lineBytes, uint32_t pitchBytes)
{
    const bool bottomUp = (request.bottomUp & 0xFF) == 1;
    int64_t offset = bottomUp ? int64_t{request.height - 1} * pitchBytes : 0;
    for (uint32_t line = 0; line < request.height; ++line) {
        for (uint32_t plane = 0; plane < planeCount; ++plane) {
            if (offset < 0 || !Append(plane, static_cast<uint32_t>(offset), lineBytes, bottomUp, kNoLimit))
                return false;
        }
        offset += bottomUp ? -int64_t{pitchBytes} : int64_t{pitchBytes};
    }
    return true;
}

bool CChainBuilder::Append(uint32_t plane, uint32_t offset, uint32_t lengthBytes, bool bottomUp,
                           uint32_t maxPieceBytes)
{
    CDmaBuffer& buffer = *transfer_.planes[plane];
    if (!RangeFits(offset, lengthBytes, buffer.Size()))
        return false;
    for (uint32_t done = 0; done < lengthBytes;) {
        uint64_t busAddress;
        uint32_t pieceBytes;
        if (!buffer.GetBusAddress(offset + done, busAddress, pieceBytes, bottomUp))
            return false;
        pieceBytes = Min(Min(pieceBytes, lengthBytes - done), maxPieceBytes);
        if (!chain_.Append(static_cast<uint32_t>(busAddress), localAddress_, pieceBytes))
            return false;
        localAddress_ += pieceBytes;
        transfer_.planeBytes[0] += pieceBytes;
        done += pieceBytes;
    }
    return true;
}

bool CChainBuilder::AttachBuffer(uint32_t plane, uint32_t bufferIndex)
{
    transfer_.planes[plane] = buffers_.Acquire(bufferIndex);
    return static_cast<bool>(transfer_.planes[plane]);
}

} // namespace Zanthe
