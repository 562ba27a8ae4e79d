#include "corvex/first/ImagePrograms.h"

#include "corvex/first/FirstRegisters.h"

namespace Corvex::FirstGeneration {

using Protocol::FirstCorvex::ImageProgramRequest;
using Protocol::FirstCorvex::WindowProgramRequest;
using Protocol::FirstCorvex::WindowRecord;

namespace {

constexpr uint32_t kSkipBytes = 8;
constexpr uint32_t kScratchPieceBytes = 4096;
constexpr uint32_t kMaxLinesPerDescriptor = 7;
constexpr uint32_t kMaxDiscardBytes = 0xFFFF;
constexpr uint32_t kClosingBytes = 16;

constexpr uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

/// Emits descriptors of one transfer, one behind the other.
class ProgramWriter {
public:
    explicit ProgramWriter(CImageTransfer& transfer) : transfer_(transfer) {}

    /// Opens a new descriptor and writes the pending one, linked to it.
    bool Emit(uint32_t busAddress, uint32_t localAddress, uint32_t countWord)
    {
        const int32_t slot = transfer_.AllocateDescriptorSlot();
        if (slot < 0)
            return false;
        if (hasPending_) {
            pending_.words[3] = DescriptorAddress(static_cast<uint32_t>(slot)) | kLocalToBus;
            if (!transfer_.WriteDescriptor(pending_, pendingSlot_))
                return false;
        } else {
            chainStart_ = slot;
        }
        pending_ = {{busAddress, localAddress, countWord, 0}};
        pendingSlot_ = slot;
        hasPending_ = true;
        return true;
    }

    /// The pending descriptor ends `lines` board lines.
    void EndLines(uint32_t lines) { pending_.words[2] |= lines << kLineEndShift; }
    bool HasPending() const { return hasPending_; }
    uint32_t& PendingCount() { return pending_.words[2]; }

    /// Ends the chain, back to the idle descriptor.
    bool Close()
    {
        if (!hasPending_)
            return false;
        hasPending_ = false;
        pending_.words[2] |= kLastDescriptor;
        pending_.words[3] = kChainEnd;
        return transfer_.WriteDescriptor(pending_, pendingSlot_);
    }

    /// The slot of the first descriptor of the last chain begun.
    int32_t ChainStart() const { return chainStart_; }

private:
    CImageTransfer& transfer_;
    DmaDescriptor pending_{};
    int32_t pendingSlot_ = -1;
    int32_t chainStart_ = -1;
    bool hasPending_ = false;
};

/// Emits the pieces of `bytes` stored bytes from `localAddress` into a buffer at `offset`: a piece
/// never crosses a page of the buffer, nor a multiple of `blockBytes` counted from the line's start
/// (0: no block limit). A streamed frame keeps one local address; `lastBits` mark the last piece.
bool StoreBytes(ProgramWriter& writer, CTransfer& transfer, CDmaBuffer& buffer, uint32_t offset,
                uint32_t localAddress, uint32_t bytes, uint32_t blockBytes, bool backwards,
                bool isStreamed = false, uint32_t lastBits = 0)
{
    uint32_t blockLeft = blockBytes;
    while (bytes != 0) {
        uint64_t busAddress = 0;
        uint32_t contiguous = 0;
        if (!buffer.GetBusAddress(offset, busAddress, contiguous, backwards, 1))
            return false;
        uint32_t piece = Min(bytes, contiguous);
        if (blockBytes != 0)
            piece = Min(piece, blockLeft);
        if (!writer.Emit(static_cast<uint32_t>(busAddress), localAddress,
                         piece | (piece == bytes ? lastBits : 0)))
            return false;
        transfer.storedBytes += piece;
        offset += piece;
        localAddress += isStreamed ? 0 : piece;
        bytes -= piece;
        if (blockBytes != 0 && (blockLeft -= piece) == 0)
            blockLeft = blockBytes;
    }
    return true;
}

/// The byte values derived from a request of the Tarn and the Dravo.
struct Geometry {
    uint32_t boardPitch;
    uint32_t lead;
    uint32_t width;        ///< as requested
    uint32_t roundedWidth; ///< what the board delivers of a stored line
    uint32_t pitch;        ///< of the buffer
};

Geometry GeometryOf(const ImageProgramRequest& request, bool roundsToFour, uint32_t parts)
{
    Geometry geometry{};
    geometry.boardPitch = request.boardPitchPixels * request.pixelBytes / parts;
    geometry.lead = request.leadPixels * request.pixelBytes / parts;
    geometry.width = request.widthPixels * request.pixelBytes / parts;
    geometry.roundedWidth = RoundUp(geometry.width, roundsToFour ? 4 : 8);
    geometry.pitch = Max(request.pitchBytes, geometry.roundedWidth);
    return geometry;
}

/// Everything a program of the Tarn and the Dravo works with.
class LineProgram {
public:
    LineProgram(const ProgramTarget& target, const ImageProgramRequest& request, uint32_t planes)
        : target_(target),
          request_(request),
          writer_(target.transfer),
          planes_(planes),
          geometry_(GeometryOf(request, target.roundsWidthToFour, planes)),
          bufferOffset_(request.bufferOffset / planes)
    {
    }

    bool BuildDiscard();
    bool BuildProgressive();
    bool BuildTwoFields();

private:
    /// One board line of all planes, stored at `offset` or skipped; `local` is the line's start.
    bool Line(bool stored, uint32_t local, uint32_t offset);
    bool Field(uint32_t lines, uint32_t firstStored, uint32_t endStored, uint32_t offset, uint32_t& local);
    bool Pass(bool firstField);
    int64_t Step() const { return request_.bottomUp ? -int64_t{geometry_.pitch} : int64_t{geometry_.pitch}; }

    const ProgramTarget& target_;
    const ImageProgramRequest& request_;
    ProgramWriter writer_;
    uint32_t planes_;
    Geometry geometry_;
    uint32_t bufferOffset_;
};

bool LineProgram::Line(bool stored, uint32_t local, uint32_t offset)
{
    const Geometry& g = geometry_;
    if (!stored) {
        const uint32_t last = local + (planes_ - 1) * g.boardPitch + g.lead + g.roundedWidth - kSkipBytes;
        if (!writer_.Emit(target_.scratchBusAddress, last, kSkipBytes))
            return false;
    } else {
        for (uint32_t p = 0; p < planes_; ++p) {
            CDmaBuffer* buffer = target_.transfer.planes[p].Get();
            if (!buffer ||
                !StoreBytes(writer_, target_.transfer, *buffer, offset, local + p * g.boardPitch + g.lead,
                            g.roundedWidth, request_.blockBytes, request_.bottomUp != 0))
                return false;
        }
    }
    writer_.EndLines(1);
    return true;
}

bool LineProgram::BuildDiscard()
{
    const uint64_t total = uint64_t{request_.boardLines} * request_.boardPitchPixels * request_.pixelBytes;
    const uint32_t linePitch = RoundUp(geometry_.boardPitch, target_.roundsWidthToFour ? 4 : 8);
    if (total > 0xFFFFFFFF || request_.blockBytes == 0 || linePitch == 0 || target_.scratchBusAddress == 0)
        return false;
    uint32_t local = kBoardMemoryBase + request_.frameOffset;
    uint32_t intoLine = 0;
    uint32_t blockLeft = request_.blockBytes;
    for (uint32_t left = static_cast<uint32_t>(total); left != 0;) {
        uint32_t piece = Min(Min(left, kScratchPieceBytes), blockLeft);
        uint32_t lines = (intoLine + piece) / linePitch;
        if (lines <= kMaxLinesPerDescriptor) {
            intoLine = (intoLine + piece) % linePitch;
        } else {
            piece = kMaxLinesPerDescriptor * linePitch;
            lines = kMaxLinesPerDescriptor;
        }
        if (!writer_.Emit(target_.scratchBusAddress, local, piece | lines << kLineEndShift))
            return false;
        local += piece;
        left -= Min(piece, left);
        blockLeft = piece >= blockLeft ? request_.blockBytes : blockLeft - piece;
    }
    target_.transfer.lineTail = 0;
    return writer_.Close();
}

bool LineProgram::BuildProgressive()
{
    if (request_.blockBytes == 0)
        return false;
    const Geometry& g = geometry_;
    const uint32_t linesPerStep = planes_;
    const uint64_t storedEnd = uint64_t{request_.firstLine} + uint64_t{request_.heightLines} * planes_;
    uint64_t offset =
        bufferOffset_ +
        (request_.bottomUp && request_.heightLines != 0 ? uint64_t{request_.heightLines - 1} * g.pitch : 0);
    uint32_t local = kBoardMemoryBase + request_.frameOffset;
    for (uint32_t k = 0; k < request_.boardLines; k += linesPerStep) {
        const bool stored = k >= request_.firstLine && k < storedEnd;
        if (!Line(stored, local, static_cast<uint32_t>(offset)))
            return false;
        if (stored)
            offset += Step();
        local += planes_ * g.boardPitch;
    }
    target_.transfer.lineTail = g.boardPitch - g.roundedWidth - g.lead;
    return writer_.Close();
}

bool LineProgram::Field(uint32_t lines, uint32_t firstStored, uint32_t endStored, uint32_t offset,
                        uint32_t& local)
{
    int64_t at = offset;
    for (uint32_t i = 0; i < lines; i += planes_) {
        const bool stored = i >= firstStored && i < endStored;
        if (!Line(stored, local, static_cast<uint32_t>(at)))
            return false;
        if (stored)
            at += 2 * Step();
        local += planes_ * geometry_.boardPitch;
    }
    return true;
}

/// One field first: the frame holds field A, then field B, and the buffer interleaves them.
bool LineProgram::Pass(bool f)
{
    const uint32_t n = request_.boardLines;
    const uint32_t first = request_.firstLine;
    const uint32_t h = request_.heightLines;
    const uint32_t pitch = geometry_.pitch;
    const uint32_t s = bufferOffset_;
    const bool up = request_.bottomUp != 0;
    uint32_t linesA, linesB, startA, endA, startB, endB;
    if (planes_ == 1) {
        linesA = (n + 1) / 2;
        linesB = n / 2;
        const uint32_t fa1 = (first + 1) / 2, ea1 = (first + h + 1) / 2;
        const uint32_t fa0 = first / 2, ea0 = (first + h) / 2;
        startA = f ? fa1 : fa0;
        endA = f ? ea1 : ea0;
        startB = f ? fa0 : fa1;
        endB = f ? ea0 : ea1;
    } else {
        linesA = 3 * ((n + 3) / 6);
        linesB = 3 * (n / 6);
        const uint32_t f3 = (first + 3) / 6 * 3, g3 = first / 6 * 3;
        const uint32_t a3 = (first + 3 * h + 3) / 6 * 3, b3 = (first + 3 * h) / 6 * 3;
        startA = f ? f3 : g3;
        endA = f ? a3 : b3;
        startB = f ? g3 : f3;
        endB = f ? b3 : a3;
    }
    const uint32_t last = s + (h - 1) * pitch;
    const uint32_t beforeLast = s + (h - 2) * pitch;
    const uint32_t offsetA = up ? (f ? last : beforeLast) : (f ? s : s + pitch);
    const uint32_t offsetB = up ? (f ? beforeLast : last) : (f ? s + pitch : s);
    uint32_t local = kBoardMemoryBase + request_.frameOffset;
    if (!Field(linesA, startA, endA, offsetA, local) || !Field(linesB, startB, endB, offsetB, local))
        return false;
    return writer_.Close();
}

bool LineProgram::BuildTwoFields()
{
    if (request_.blockBytes == 0 || !Pass(true))
        return false;
    if (planes_ != 1)
        target_.transfer.lineTail = geometry_.boardPitch - geometry_.roundedWidth - geometry_.lead;
    if (!Pass(false))
        return false;
    // The second chain is found by the slot of its first descriptor, wherever the pool put it.
    target_.transfer.secondStart = writer_.ChainStart();
    target_.transfer.lineTail = planes_ == 1 ? geometry_.boardPitch - geometry_.width - geometry_.lead
                                             : geometry_.boardPitch - geometry_.roundedWidth - geometry_.lead;
    return true;
}

} // namespace

bool BuildImageProgram(const ProgramTarget& target, const ImageProgramRequest& request)
{
    if (request.bufferState == -1)
        return LineProgram(target, request, 1).BuildDiscard();
    if (request.planeCount != 1 && request.planeCount != 3)
        return false;
    LineProgram program(target, request, request.planeCount);
    return request.twoFields ? program.BuildTwoFields() : program.BuildProgressive();
}

namespace {

/// The Tintara's frame arrives as a stream: groups of lines, in each group segments of pixels, in each
/// segment the group's lines, in each line the planes.
class StreamProgram {
public:
    StreamProgram(const ProgramTarget& target, const ImageProgramRequest& request)
        : target_(target), request_(request), writer_(target.transfer)
    {
    }

    bool Build();

private:
    bool Discard()
    {
        if (discard_ != 0 &&
            !writer_.Emit(target_.scratchBusAddress, kTintaraSource, discard_ | kStreamDiscard))
            return false;
        discard_ = 0;
        return true;
    }
    bool Unit(uint32_t segment, uint32_t line, uint32_t plane, uint32_t lineOffset);
    bool Finish();

    const ProgramTarget& target_;
    const ImageProgramRequest& request_;
    ProgramWriter writer_;
    uint32_t planes_ = 1;
    uint32_t firstLine_ = 0;
    uint32_t storedLines_ = 0;
    uint32_t pixelBytes_ = 0; ///< of one plane
    uint32_t unitBytes_ = 0;
    uint32_t discard_ = 0;
};

bool StreamProgram::Unit(uint32_t x, uint32_t line, uint32_t p, uint32_t lineOffset)
{
    const uint32_t c = request_.segmentPixels;
    if (uint64_t{discard_} + unitBytes_ > kMaxDiscardBytes && !Discard())
        return false;
    if (line < firstLine_ || line - firstLine_ >= storedLines_) {
        discard_ += unitBytes_;
        return true;
    }
    const uint64_t start = uint64_t{x} * c;
    const uint64_t leadPixels =
        request_.leadPixels > start ? Min<uint64_t>(request_.leadPixels - start, c) : 0;
    const uint32_t leadBytes = static_cast<uint32_t>(leadPixels) * pixelBytes_;
    discard_ += leadBytes;
    if (leadPixels == c)
        return true;
    const uint64_t end = uint64_t{request_.widthPixels} + request_.leadPixels;
    const uint64_t tailPixels = start + c > end ? start + c - end : 0;
    if (tailPixels >= c)
        return false;
    const uint32_t tailBytes = static_cast<uint32_t>(tailPixels) * pixelBytes_;
    if (!Discard())
        return false;
    discard_ = tailBytes;
    CDmaBuffer* buffer = target_.transfer.planes[p].Get();
    if (!buffer)
        return false;
    const bool endsLine = p + 1 == planes_ && x + 1 == request_.segments;
    return StoreBytes(writer_, target_.transfer, *buffer,
                      lineOffset + static_cast<uint32_t>(start) * pixelBytes_ + leadBytes, kTintaraSource,
                      unitBytes_ - leadBytes - tailBytes, 0, request_.bottomUp != 0, true,
                      endsLine ? kStreamLineEnd : 0);
}

bool StreamProgram::Finish()
{
    if (!Discard())
        return false;
    // The chain must not end with a discard.
    if (writer_.HasPending() && (writer_.PendingCount() & kStreamDiscard)) {
        uint32_t& count = writer_.PendingCount();
        if ((count & kCountMask) > kClosingBytes) {
            count -= kClosingBytes;
            if (!writer_.Emit(target_.scratchBusAddress, kTintaraSource, kClosingBytes))
                return false;
        } else {
            count &= ~kStreamDiscard;
        }
    }
    return writer_.Close();
}

bool StreamProgram::Build()
{
    const bool hasBuffer = request_.bufferState != -1;
    planes_ = hasBuffer ? request_.planeCount : 1;
    if (planes_ == 0 || planes_ > CTransferInfo::kMaxPlanes)
        return false;
    firstLine_ = request_.firstLine;
    storedLines_ = hasBuffer ? request_.heightLines : 0;
    if (uint64_t{request_.widthPixels} + request_.leadPixels > 0xFFFFFFFF ||
        uint64_t{request_.heightLines} + request_.firstLine > 0xFFFFFFFF)
        return false;
    if (hasBuffer && request_.widthPixels != 0 && request_.heightLines != 0) {
        for (uint32_t p = 0; p < planes_; ++p) {
            if (!target_.transfer.planes[p])
                return false;
        }
    }
    pixelBytes_ = request_.pixelBytes / planes_;
    const uint64_t unit = uint64_t{request_.segmentPixels} * pixelBytes_;
    if (unit > kMaxDiscardBytes)
        return false;
    unitBytes_ = static_cast<uint32_t>(unit);

    const int64_t pitch = request_.bottomUp ? -int64_t{request_.pitchBytes} : int64_t{request_.pitchBytes};
    int64_t groupOffset =
        request_.bufferOffset +
        (request_.bottomUp && storedLines_ != 0 ? int64_t{storedLines_ - 1} * request_.pitchBytes : 0);
    for (uint32_t t = 0; t < request_.groups; ++t) {
        for (uint32_t x = 0; x < request_.segments; ++x) {
            for (uint32_t j = 0; j < request_.groupLines; ++j) {
                const uint32_t line = t * request_.groupLines + j;
                const auto lineOffset = static_cast<uint32_t>(groupOffset + j * pitch);
                for (uint32_t p = 0; p < planes_; ++p) {
                    if (!Unit(x, line, p, lineOffset))
                        return false;
                }
            }
        }
        groupOffset += int64_t{request_.groupLines} * pitch;
    }
    target_.transfer.lineTail = 0;
    return Finish();
}

} // namespace

bool BuildStreamProgram(const ProgramTarget& target, const ImageProgramRequest& request)
{
    return StreamProgram(target, request).Build();
}

namespace {

uint32_t BankBit(uint32_t position, uint32_t piece, uint32_t shift)
{
    return ((position ^ (position + piece)) >> shift & 1) ? kBankBoundary : 0;
}

} // namespace

bool BuildWindowProgram(const ProgramTarget& target, const WindowProgramRequest& request,
                        const WindowRecord* windows)
{
    if (request.bankShift > 31)
        return false;
    const uint32_t shift = request.bankShift;
    const uint32_t bank = 1u << shift;
    ProgramWriter writer(target.transfer);
    uint32_t position = 0;
    target.transfer.lineTail = 0;

    if (request.bufferState == -1) {
        uint64_t total = 0;
        for (uint32_t w = 0; w < request.windowCount; ++w)
            total += windows[w].lengthBytes;
        total = (total + bank - 1) / bank * bank;
        if (total == 0 || total > 0xFFFFFFFF)
            return false;
        for (auto left = static_cast<uint32_t>(total); left != 0;) {
            const uint32_t piece = Min(left, kScratchPieceBytes);
            if (!writer.Emit(target.scratchBusAddress, kBoardMemoryBase + position,
                             piece | BankBit(position, piece, shift)))
                return false;
            position += piece;
            left -= piece;
        }
        return writer.Close();
    }

    CDmaBuffer* buffer = target.transfer.planes[0].Get();
    if (request.planeCount != 1 || !buffer)
        return false;
    const uint32_t pitch = RoundUp(Max(request.lineBytes, request.pitchBytes), 8);
    const bool up = request.bottomUp != 0;
    for (uint32_t w = 0; w < request.windowCount; ++w) {
        const WindowRecord& window = windows[w];
        const uint32_t line = up ? request.lines - window.line - 1 : window.line;
        uint32_t offset = request.imageOffset + window.offsetBytes + line * pitch;
        for (uint32_t left = window.lengthBytes; left != 0;) {
            uint64_t busAddress = 0;
            uint32_t contiguous = 0;
            if (!buffer->GetBusAddress(offset, busAddress, contiguous, up, 1))
                return false;
            const uint32_t piece = Min(Min(left, contiguous), bank);
            if (!writer.Emit(static_cast<uint32_t>(busAddress), kBoardMemoryBase + position,
                             piece | BankBit(position, piece, shift)))
                return false;
            target.transfer.storedBytes += piece;
            position += piece;
            offset += piece;
            left -= piece;
        }
    }
    for (uint32_t pad = (bank - position) & (bank - 1); pad != 0;) {
        const uint32_t piece = Min(pad, kScratchPieceBytes);
        if (!writer.Emit(target.scratchBusAddress, kBoardMemoryBase + position,
                         piece | BankBit(position, piece, shift)))
            return false;
        position += piece;
        pad -= piece;
    }
    return writer.Close();
}

} // namespace Corvex::FirstGeneration
