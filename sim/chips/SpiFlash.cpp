#include "sim/chips/SpiFlash.h"

#include "sim/Failure.h"

#include <utility>

namespace Sim {
namespace {

constexpr uint32_t kFlashBytes = 0x1000000;
constexpr uint32_t kBlockBytes = 0x10000;
constexpr uint32_t kSectorBytes = 0x1000;
constexpr uint32_t kPageBytes = 0x100;

/// The command and a 24-bit address.
constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kHeaderBits = 8 * kHeaderBytes;

} // namespace

void SpiFlash::SetPins(const SerialPins& pins)
{
    const SerialPins before = std::exchange(pins_, pins);
    if (pins.chipSelect) {
        if (!before.chipSelect)
            Finish();
    } else if (before.clock && !pins.clock) {
        hasClockFallen_ = true;
        ShiftOut();
    } else if (!before.clock && pins.clock && hasClockFallen_) {
        // A first rise only takes the clock to its resting level.
        ShiftIn(pins.dataIn);
    }
}

void SpiFlash::ShiftIn(bool bit)
{
    if (bitCount_++ % 8 == 0)
        received_.push_back(0);
    received_.back() = received_.back() << 1 | bit;
}

void SpiFlash::ShiftOut()
{
    if (bitCount_ < kHeaderBits || !Is(Command::Read))
        return;
    const uint32_t bit = bitCount_ - kHeaderBits;
    uint8_t byte;
    memory_.Read((Address() + bit / 8) % kFlashBytes, {&byte, 1});
    dataOut_ = byte >> (7 - bit % 8) & 1;
}

void SpiFlash::Finish()
{
    if (Is(Command::WriteEnable) && bitCount_ == 8)
        isWriteEnabled_ = true;
    else if (Is(Command::SectorErase) && bitCount_ == kHeaderBits)
        Erase(Command::SectorErase, kSectorBytes);
    else if (Is(Command::BlockErase) && bitCount_ == kHeaderBits)
        Erase(Command::BlockErase, kBlockBytes);
    else if (Is(Command::PageProgram) && bitCount_ > kHeaderBits && bitCount_ % 8 == 0)
        Program();
    else if (bitCount_ != 0 && !Is(Command::Read))
        Fail("the flash does not know the command 0x%02X of %u bits", received_[0], bitCount_);

    received_.clear();
    bitCount_ = 0;
    hasClockFallen_ = false;
    dataOut_ = true;
}

void SpiFlash::Erase(Command command, uint32_t sizeBytes)
{
    if (!std::exchange(isWriteEnabled_, false))
        return;
    const uint32_t start = Address() - Address() % sizeBytes;
    memory_.Erase(start, sizeBytes);
    operations_.push_back({command, start, sizeBytes});
}

void SpiFlash::Program()
{
    if (!std::exchange(isWriteEnabled_, false))
        return;
    const uint32_t pageStart = Address() - Address() % kPageBytes;
    const uint32_t count = received_.size() - kHeaderBytes;
    std::array<uint8_t, kPageBytes> page;
    memory_.Read(pageStart, page);
    for (uint32_t i = 0; i < count; ++i)
        page[(Address() + i) % kPageBytes] &= received_[kHeaderBytes + i];
    memory_.Write(pageStart, page);
    operations_.push_back({Command::PageProgram, Address(), count});
}

bool SpiFlash::Is(Command command) const
{
    return bitCount_ >= 8 && received_[0] == static_cast<uint8_t>(command);
}

uint32_t SpiFlash::Address() const
{
    return received_[1] << 16 | received_[2] << 8 | received_[3];
}

} // namespace Sim
