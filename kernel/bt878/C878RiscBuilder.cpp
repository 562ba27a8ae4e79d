#include "C878RiscBuilder.h"

namespace Bt878 {
namespace {

// The first word of an instruction.
constexpr uint32_t kWrite = 0x1u << 28;
constexpr uint32_t kJump = 0x7u << 28;
constexpr uint32_t kSync = 0x8u << 28;
constexpr uint32_t kWritePlanes = 0x9u << 28;
constexpr uint32_t kWriteLumaOnly = 0xBu << 28;
constexpr uint32_t kStartOfLine = 1 << 27;
constexpr uint32_t kEndOfLine = 1 << 26;
constexpr uint32_t kInterrupt = 1 << 24;
constexpr uint32_t kResync = 1 << 15;

// The chip shows these marks in its interrupt status, which tells how far a program has come.
constexpr uint32_t kClearMarks = 0xF << 20;
constexpr uint32_t kMarkWriting = 0x1 << 16;
constexpr uint32_t kMarkEnded = 0x2 << 16;
constexpr uint32_t kMarkPastEnd = 0x4 << 16;

// What a SYNC waits for in the chip's FIFO.
constexpr uint32_t kPackedDataFollows = 0x6;
constexpr uint32_t kPlanarDataFollows = 0xE;
constexpr uint32_t kEndOfField[] = {0xC, 0x4};

/// The most whole words that an instruction's 12-bit count holds.
constexpr uint32_t kMaxPieceBytes = 4092;
constexpr uint32_t kFillerFrames = 16;

constexpr uint32_t ClosingSync(uint32_t field)
{
    return kSync | kInterrupt | kMarkEnded | kResync | kEndOfField[field];
}

constexpr uint32_t FillerSync(uint32_t field)
{
    return kSync | kMarkPastEnd | kResync | kEndOfField[field];
}

constexpr uint32_t PieceFlags(bool first, bool last)
{
    return kMarkWriting | (first ? kStartOfLine : 0) | (last ? kEndOfLine : 0);
}

} // namespace

C878RiscBuilder::C878RiscBuilder(OsDmaObject* dma)
{
    for (Program& program : programs_) {
        if (dma == nullptr || !program.buffer.Allocate(dma, kProgramWords * sizeof(uint32_t))) {
            return;
        }
    }
}

uint32_t C878RiscBuilder::ProgramBusAddress(uint32_t field) const
{
    return programs_[field].buffer.BusAddress();
}

void C878RiscBuilder::LinkProgram(uint32_t field, uint32_t targetBusAddress)
{
    uint32_t* end = programs_[field].buffer.As<uint32_t>() + programs_[field].endIndex;
    end[0] = kJump | kInterrupt | kMarkEnded;
    end[1] = targetBusAddress;
}

void C878RiscBuilder::UnlinkProgram(uint32_t field)
{
    uint32_t* end = programs_[field].buffer.As<uint32_t>() + programs_[field].endIndex;
    end[0] = ClosingSync(field);
    end[1] = 0;
}

bool C878RiscBuilder::BuildPackedProgram(uint32_t field)
{
    return BuildProgram(field, kPackedDataFollows, &C878RiscBuilder::WritePackedLine);
}

bool C878RiscBuilder::BuildPlanarProgram(uint32_t field)
{
    // One instruction carries both chroma planes or neither.
    return PlaneAt(1).verticalDivisor == PlaneAt(2).verticalDivisor &&
           BuildProgram(field, kPlanarDataFollows, &C878RiscBuilder::WritePlanarLine);
}

bool C878RiscBuilder::BuildProgram(uint32_t field, uint32_t fifoMode, LineWriter writeLine)
{
    if (!programs_[field].Append(kSync | kClearMarks | kResync | fifoMode, 0)) {
        return false;
    }
    for (uint32_t line = 0; line < FieldLines(); ++line) {
        if (!(this->*writeLine)(line, field)) {
            return false;
        }
    }
    return WriteEnd(field);
}

bool C878RiscBuilder::WritePackedLine(uint32_t line, uint32_t field)
{
    const uint64_t start = LineOffset(0, line, field);
    const uint32_t lineBytes = PlaneAt(0).lineBytes;
    for (uint32_t done = 0; done < lineBytes;) {
        const Run run = LineBusAddress(0, start + done);
        const uint32_t bytes = Min(Min(lineBytes - done, run.lengthBytes), kMaxPieceBytes);
        const uint32_t wholeWordBytes = (bytes + 3) & ~3u;
        if (bytes == 0 || wholeWordBytes > run.lengthBytes) {
            return false;
        }
        const uint32_t flags = PieceFlags(done == 0, done + bytes == lineBytes);
        if (!programs_[field].Append(kWrite | flags | wholeWordBytes, run.busAddress)) {
            return false;
        }
        done += bytes;
    }
    return true;
}

bool C878RiscBuilder::WritePlanarLine(uint32_t line, uint32_t field)
{
    const auto wholeLine = [&](uint32_t plane) {
        return LineRest{plane, LineOffset(plane, line, field), PlaneAt(plane).lineBytes};
    };
    LineRest rests[] = {wholeLine(0), wholeLine(SwapsChroma() ? 2 : 1), wholeLine(SwapsChroma() ? 1 : 2)};
    while (rests[0].bytes != 0) {
        if (!WritePlanarPiece(programs_[field], rests, LineHasChroma(line, field))) {
            return false;
        }
    }
    return true;
}

bool C878RiscBuilder::WritePlanarPiece(Program& program, LineRest (&rests)[kMaxPlanes], bool withChroma)
{
    // The piece ends where the first of the planes that it writes stops being contiguous.
    uint32_t addresses[kMaxPlanes] = {};
    uint32_t pixels = kMaxPieceBytes;
    for (uint32_t i = 0; i < kMaxPlanes; ++i) {
        uint32_t bytes = rests[i].bytes;
        if (i == 0 || withChroma) {
            const Run run = LineBusAddress(rests[i].plane, rests[i].offset);
            addresses[i] = run.busAddress;
            bytes = Min(bytes, run.lengthBytes);
        }
        pixels = Min(pixels, bytes * PlaneAt(rests[i].plane).horizontalDivisor);
    }

    const bool first = rests[0].bytes == PlaneAt(0).lineBytes;
    uint32_t counts[kMaxPlanes] = {};
    for (uint32_t i = 0; i < kMaxPlanes; ++i) {
        counts[i] = pixels / PlaneAt(rests[i].plane).horizontalDivisor;
        rests[i].offset += counts[i];
        rests[i].bytes -= counts[i];
    }
    if (counts[0] == 0) {
        return false;
    }

    const uint32_t luma = PieceFlags(first, rests[0].bytes == 0) | counts[0];
    const uint32_t chroma = counts[1] << 16 | counts[2];
    return withChroma ? program.Append(kWritePlanes | luma, chroma, addresses[0], addresses[1], addresses[2])
                      : program.Append(kWriteLumaOnly | luma, chroma, addresses[0]);
}

bool C878RiscBuilder::WriteEnd(uint32_t field)
{
    Program& program = programs_[field];
    program.endIndex = program.length;
    bool fits = program.Append(ClosingSync(field), 0);

    // An engine that runs past the end waits out these fields instead of reading stale words.
    for (uint32_t frame = 0; fits && frame < kFillerFrames; ++frame) {
        fits = program.Append(FillerSync(1 - field), 0, FillerSync(field), 0);
    }
    return fits;
}

} // namespace Bt878
