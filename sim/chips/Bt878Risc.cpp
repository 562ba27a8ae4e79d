#include "sim/chips/Bt878Risc.h"

#include <algorithm>

namespace Sim {
namespace {

enum Opcode : uint32_t { kWrite = 0x1, kJump = 0x7, kSync = 0x8, kWrite123 = 0x9, kWrite1Skip23 = 0xB };

constexpr uint32_t kStartOfLine = 1 << 27;
constexpr uint32_t kEndOfLine = 1 << 26;
constexpr uint32_t kInterrupt = 1 << 24;
constexpr uint32_t kCountMask = 0xFFF;

// The codes in the FIFO that frame a field.
constexpr uint32_t kPackedFollows = 0x6;
constexpr uint32_t kPlanarFollows = 0xE;
constexpr uint32_t kEndOfFirstField = 0xC;
constexpr uint32_t kEndOfSecondField = 0x4;

constexpr uint32_t kWordBytes = 4;
/// More than this in one field is a loop that never waits.
constexpr uint32_t kMaxInstructions = 100'000;

uint32_t WholeWords(uint32_t bytes)
{
    return (bytes + kWordBytes - 1) / kWordBytes * kWordBytes;
}

} // namespace

Bt878Risc::Outcome Bt878Risc::Play(const VideoField& field)
{
    field_ = &field;
    stage_ = Stage::BeforeLines;
    nextLine_ = 0;
    outcome_ = {};
    for (Fifo& fifo : fifos_) {
        fifo.line.clear();
        fifo.position = 0;
    }

    for (uint32_t executed = 0; executed < kMaxInstructions; ++executed) {
        const uint32_t instruction = board_.DmaReadWord(programCounter_);
        if (!Execute(instruction)) {
            return outcome_;
        }
        marks_ = (marks_ & ~(instruction >> 20 & 0xF)) | (instruction >> 16 & 0xF);
        outcome_.interrupt |= (instruction & kInterrupt) != 0;
    }
    Fail("Bt878: the RISC program at 0x%x never waits for a field", programCounter_);
    return outcome_;
}

bool Bt878Risc::Execute(uint32_t instruction)
{
    switch (instruction >> 28) {
    case kWrite: return WritePiece(instruction, false, false);
    case kWrite123: return WritePiece(instruction, true, true);
    case kWrite1Skip23: return WritePiece(instruction, true, false);
    case kSync: return Synchronise(instruction & 0xF);
    case kJump: programCounter_ = Operand(0); return true;
    default:
        Fail("Bt878: unknown RISC instruction 0x%08x at 0x%x", instruction, programCounter_);
        return false;
    }
}

uint32_t Bt878Risc::Operand(uint32_t index)
{
    return board_.DmaReadWord(programCounter_ + (1 + index) * kWordBytes);
}

bool Bt878Risc::Synchronise(uint32_t fifoCode)
{
    const uint32_t opening = field_->chromaDivisor != 0 ? kPlanarFollows : kPackedFollows;
    const uint32_t closing = field_->isFirst ? kEndOfFirstField : kEndOfSecondField;
    if (stage_ == Stage::BeforeLines && fifoCode == opening) {
        stage_ = Stage::InLines;
    } else if (stage_ != Stage::Ended && fifoCode == closing) {
        stage_ = Stage::Ended;
    } else {
        return false;
    }
    programCounter_ += 2 * kWordBytes;
    return true;
}

bool Bt878Risc::WritePiece(uint32_t instruction, bool planar, bool withChroma)
{
    if (stage_ != Stage::InLines || planar != (field_->chromaDivisor != 0)) {
        Fail("Bt878: the write at 0x%x follows no SYNC for its kind of data", programCounter_);
        return false;
    }
    if ((instruction & kStartOfLine) != 0) {
        LoadNextLine();
    }

    uint32_t operands = 0;
    const uint32_t chromaCounts = planar ? Operand(operands++) : 0;
    bool written = Drain(fifos_[0], instruction & kCountMask, Operand(operands++));
    if (withChroma) {
        written = written && Drain(fifos_[1], chromaCounts >> 16 & kCountMask, Operand(operands++));
        written = written && Drain(fifos_[2], chromaCounts & kCountMask, Operand(operands++));
    }
    if ((instruction & kEndOfLine) != 0) {
        for (Fifo& fifo : fifos_) {
            fifo.position = fifo.line.size();
        }
    }
    programCounter_ += (1 + operands) * kWordBytes;
    return written;
}

void Bt878Risc::LoadNextLine()
{
    const TestCard& picture = field_->picture;
    const uint32_t row = 2 * nextLine_++ + (field_->isFirst ? 0 : 1);
    const uint32_t planeCount = field_->chromaDivisor != 0 ? 3 : 1;
    for (uint32_t plane = 0; plane < planeCount; ++plane) {
        Fifo& fifo = fifos_[plane];
        const uint32_t bytes = plane == 0 ? WholeWords(RowBytes(field_->format, picture.width))
                                          : picture.width / field_->chromaDivisor;
        fifo.position = 0;
        fifo.line.resize(row < picture.height ? bytes : 0);
        if (field_->hasSignal) {
            picture.EncodeRow({field_->format}, plane, row, fifo.line, field_->adjustment);
        } else {
            std::ranges::fill(fifo.line, 0);
        }
    }
}

bool Bt878Risc::Drain(Fifo& fifo, uint32_t byteCount, uint32_t busAddress)
{
    const size_t available = std::min<size_t>(byteCount, fifo.line.size() - fifo.position);
    outcome_.ranOutOfData |= available < byteCount;
    const std::span<const uint8_t> bytes(fifo.line.data() + fifo.position, available);
    fifo.position += available;
    return bytes.empty() || board_.DmaWrite(busAddress, bytes);
}

} // namespace Sim
