#include "sim/chips/Psoc.h"

#include "sim/Failure.h"

#include <algorithm>
#include <numeric>

namespace Sim {
namespace {

using Protocol::IsspCommand;
using Protocol::IsspVector;

// A short command is three bits of operation and eight of address. A write goes on with its data and
// three closing bits.
constexpr uint32_t kWrite = 0b100;
constexpr uint32_t kRead = 0b101;
constexpr size_t kAccessBits = 11;
constexpr size_t kWriteBits = 22;

constexpr uint32_t kSramAddress = 0x80;
constexpr uint32_t kResultAddress = 0xF8;
constexpr uint32_t kBlockNumberAddress = 0xFA;

constexpr uint32_t kBusyPolls = 3;
constexpr uint32_t kTrailerClocks = 40;
/// An idle clock, eight of data, another idle one and the closing bit.
constexpr uint32_t kAnswerClocks = 11;
constexpr uint32_t kInitialisationStages = 3;

constexpr uint32_t kResetField = 20;
constexpr uint32_t kDataField = 18;
constexpr uint32_t kClockField = 16;

bool LevelAfter(uint32_t value, uint32_t field, bool level)
{
    constexpr uint32_t kUnchanged = 0;
    constexpr uint32_t kHigh = 2;
    const uint32_t state = value >> field & 3;
    return state == kUnchanged ? level : state == kHigh;
}

bool IsSram(uint32_t address)
{
    return address - kSramAddress < Protocol::kPsocBlockBytes;
}

bool Matches(const IsspVector& vector, const std::vector<bool>& bits)
{
    for (uint32_t i = 0; i < vector.bitCount; ++i) {
        if (vector.Bit(i) != bits[i])
            return false;
    }
    return true;
}

} // namespace

void Psoc::SetPins(bool reset, bool clock, bool data)
{
    pinChangeCount += reset != reset_ || clock != clock_ || data != data_;
    const bool leavesReset = reset_ && !reset;
    const bool clockFalls = clock_ && !clock;
    reset_ = reset;
    clock_ = clock;
    data_ = data;
    if (leavesReset) {
        initialisationStage_ = 0;
        Enter(Phase::Command);
    } else if (clockFalls && !reset) {
        Clock(data);
    }
}

bool Psoc::ReadData()
{
    if (phase_ == Phase::Busy) {
        if (++step_ <= kBusyPolls)
            return true;
        Enter(Phase::Trailer);
        return false;
    }
    if (phase_ == Phase::Answering && step_ >= 2 && step_ <= 9)
        return answer_ >> (9 - step_) & 1;
    return data_;
}

void Psoc::WritePinRegister(uint32_t value)
{
    SetPins(LevelAfter(value, kResetField, reset_), LevelAfter(value, kClockField, clock_),
            LevelAfter(value, kDataField, data_));
}

uint32_t Psoc::ReadPinRegister()
{
    return ReadData() ? 1 << kDataField : 0;
}

void Psoc::SetVersion(uint16_t version)
{
    flash[0][0] = version >> 8;
    flash[0][1] = version & 0xFF;
}

bool Psoc::IsBlank() const
{
    return std::ranges::count(flash, Block{}) == std::ssize(flash);
}

void Psoc::Clock(bool bit)
{
    switch (phase_) {
    case Phase::Running: break;
    case Phase::Command:
        bits_.push_back(bit);
        Decode();
        break;
    case Phase::TurningToBusy: Enter(Phase::Busy); break;
    case Phase::Busy:
        Fail("the PSoC is clocked while it is busy");
        Enter(Phase::Running);
        break;
    case Phase::Trailer:
    case Phase::Answering:
        if (++step_ == (phase_ == Phase::Trailer ? kTrailerClocks : kAnswerClocks))
            Enter(Phase::Command);
        break;
    }
}

void Psoc::Decode()
{
    if (bits_.size() >= kAccessBits && !(initialisationStage_ == kInitialisationStages && DecodeAccess()))
        DecodeVector();
}

bool Psoc::DecodeAccess()
{
    const uint32_t operation = Field(0, 3);
    const uint32_t address = Field(3, 8);
    if (operation == kRead) {
        answer_ = ReadRegister(address);
        Enter(Phase::Answering);
        return true;
    }
    if (operation != kWrite || !(IsSram(address) || address == kBlockNumberAddress))
        return false;
    if (bits_.size() == kWriteBits) {
        (IsSram(address) ? sram_[address - kSramAddress] : blockNumber_) = Field(kAccessBits, 8);
        Enter(Phase::Command);
    }
    return true;
}

void Psoc::DecodeVector()
{
    for (const IsspVector& vector : Protocol::kIsspVectors) {
        if (vector.bitCount == bits_.size() && Matches(vector, bits_))
            return Execute(vector.command);
    }
    if (bits_.size() < std::ranges::max(Protocol::kIsspVectors, {}, &IsspVector::bitCount).bitCount)
        return;
    // Without the first vector this was no programming attempt, just the wires' other uses.
    if (initialisationStage_ != 0)
        Fail("the PSoC gets an unknown programming vector");
    Enter(Phase::Running);
}

void Psoc::Execute(IsspCommand command)
{
    if (initialisationStage_ < kInitialisationStages) {
        const IsspCommand expected[] = {
            IsspCommand::Initialize1, IsspCommand::Initialize2,
            variant_ == 0 ? IsspCommand::Initialize3Variant0 : IsspCommand::Initialize3Variant1};
        if (command != expected[initialisationStage_])
            return Enter(Phase::Running);
        // The last of the three is not followed by a poll.
        return Enter(++initialisationStage_ == kInitialisationStages ? Phase::Command : Phase::TurningToBusy);
    }

    switch (command) {
    case IsspCommand::IdSetup: result_ = siliconId >> 8 | siliconId << 8; break;
    case IsspCommand::ChecksumSetup: result_ = Checksum(); break;
    case IsspCommand::Secure: security = sram_; break;
    case IsspCommand::VerifySetup: sram_ = flash.at(blockNumber_); break;
    case IsspCommand::ProgramBlock:
        flash.at(blockNumber_) = sram_;
        flash[blockNumber_].back() ^= weakBlock == blockNumber_ ? 1 : 0;
        break;
    case IsspCommand::Erase:
        std::ranges::fill(flash, Block{});
        security = {};
        ++eraseCount;
        break;
    default: Fail("the PSoC is initialised twice without a reset");
    }
    Enter(Phase::TurningToBusy);
}

uint8_t Psoc::ReadRegister(uint32_t address) const
{
    if (IsSram(address))
        return sram_[address - kSramAddress];
    if (address - kResultAddress >= sizeof result_)
        Fail("read of the unknown PSoC register 0x%02X", address);
    return address == kResultAddress ? result_ & 0xFF : result_ >> 8;
}

uint16_t Psoc::Checksum() const
{
    uint32_t sum = 0;
    for (const Block& block : flash)
        sum = std::accumulate(block.begin(), block.end(), sum);
    return static_cast<uint16_t>(sum);
}

uint32_t Psoc::Field(size_t first, size_t count) const
{
    uint32_t value = 0;
    for (size_t i = first; i < first + count; ++i)
        value = value << 1 | bits_[i];
    return value;
}

void Psoc::Enter(Phase phase)
{
    phase_ = phase;
    step_ = 0;
    bits_.clear();
}

} // namespace Sim
