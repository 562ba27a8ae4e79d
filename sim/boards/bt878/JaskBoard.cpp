#include "sim/boards/bt878/JaskBoard.h"

namespace Sim {
namespace {

constexpr uint32_t kChipCount = 4;
constexpr uint16_t kFirstSubsystemId = 0x0401;
constexpr uint32_t kEepromSignature = 0xFFFFFFFF;
constexpr uint32_t kFirstSVideoConnector = 16;

constexpr uint8_t kPsocAddress = 0x60;
constexpr uint32_t kPsocVariant = 1;
constexpr uint16_t kFactoryVersion = 0x0100;
constexpr uint32_t kInputShifts[] = {0, 3, 8, 11};
constexpr uint16_t kLevelBits = 7;

// The PSoC's wires on the first chip's GPIO pins.
constexpr uint32_t kPinClock = 1 << 5;
constexpr uint32_t kPinProgramming = 1 << 6;
constexpr uint32_t kPinData = 1 << 7;
constexpr uint32_t kPinNoChange = 1 << 8;
constexpr uint32_t kPinReset = 1 << 13;

} // namespace

JaskBoard::JaskBoard(const BoardSlot& slot)
    : PellianBoard(slot, kChipCount, kFirstSubsystemId), psoc_(kPsocVariant)
{
    for (uint32_t chip = 0; chip < kChipCount; ++chip) {
        FitEeprom(kEepromSignature);
        Chip(chip).wiring.connector = [=, this] {
            return chip +
                   (Chip(chip).IsSVideo() ? kFirstSVideoConnector : Chip(chip).SelectedInput() * kChipCount);
        };
    }
    for (uint32_t input = 0; input < std::size(kInputShifts); ++input) {
        SetInput(input, Level::Low);
    }

    psoc_.SetVersion(kFactoryVersion);
    Chip().i2c.Attach(kPsocAddress, *this);
    Chip().wiring.onPinsChanged = [this] { OnPinsChanged(); };
    Chip().wiring.pinsPulledHigh = [this] { return PinsPulledHigh(); };
    Chip().wiring.isInterruptPinLow = [this] { return HasChangeToReport(); };
}

void JaskBoard::SetInput(uint32_t input, Level level)
{
    const uint32_t shift = kInputShifts[input];
    const uint16_t bit = 1 << static_cast<uint32_t>(level) << shift;
    registers_[kChanges] |= bit & ~registers_[kLevels] & registers_[kChangeEnable];
    registers_[kLevels] = (registers_[kLevels] & ~(kLevelBits << shift)) | bit;
}

// ---- Programming ----

bool JaskBoard::IsBeingProgrammed()
{
    return (Chip().PinsDrivenHigh() & kPinProgramming) != 0;
}

void JaskBoard::OnPinsChanged()
{
    if (IsBeingProgrammed()) {
        const uint32_t pins = Chip().PinsDrivenHigh();
        psoc_.SetPins((pins & kPinReset) != 0, (pins & kPinClock) != 0, (pins & kPinData) != 0);
    }
}

uint32_t JaskBoard::PinsPulledHigh()
{
    const bool isDataFree = IsBeingProgrammed() && (Chip().DrivenPins() & kPinData) == 0;
    return (isDataFree && psoc_.ReadData() ? kPinData : 0) | (HasChangeToReport() ? 0 : kPinNoChange);
}

// ---- The PSoC's program ----

bool JaskBoard::IsRunning()
{
    return !IsBeingProgrammed() && !psoc_.IsBlank();
}

bool JaskBoard::HasChangeToReport()
{
    return registers_[kChanges] != 0 && IsRunning();
}

bool JaskBoard::Select()
{
    if (ignoredTransactions != 0) {
        --ignoredTransactions;
        return false;
    }
    return IsRunning();
}

bool JaskBoard::Write(uint32_t position, uint8_t byte)
{
    if (position == 0) {
        selected_ = byte % kRegisterCount;
        return byte < kRegisterCount;
    }
    shifted_ = shifted_ << 8 | byte;
    const bool isWritable = selected_ != kChanges && selected_ != kVersion && selected_ != kLevels;
    if (position == sizeof shifted_ && isWritable) {
        registers_[selected_] = shifted_;
    }
    return isWritable;
}

uint8_t JaskBoard::Read(uint32_t position)
{
    if (position != 0) {
        return shifted_ & 0xFF;
    }
    shifted_ = selected_ == kVersion ? psoc_.Version() : registers_[selected_];
    if (selected_ == kChanges) {
        registers_[kChanges] = 0;
    }
    return shifted_ >> 8;
}

} // namespace Sim
