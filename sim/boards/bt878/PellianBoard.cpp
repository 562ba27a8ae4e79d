#include "sim/boards/bt878/PellianBoard.h"

#include "protocol/FilterRequests.h"

#include <algorithm>

namespace Sim {
namespace {

using namespace Protocol::Filter;

constexpr uint16_t kSubsystemVendor = 0x1A6E;

constexpr uint8_t kFirstExtensionAddress = 0x20;
constexpr uint8_t kWideSwitchAddress = 0x24;
constexpr uint8_t kSupervisorAddress = 0x26;
constexpr uint8_t kVideoSwitchAddress = 0x27;
constexpr uint8_t kEepromAddress = 0x50;

constexpr uint32_t Pin(uint32_t number)
{
    return 1u << number;
}

} // namespace

bool IoModule::Write(uint32_t /*position*/, uint8_t command)
{
    const uint8_t lines = command & (isBindle_ ? 0x3F : 0x0F);
    const bool clears = (command & (isBindle_ ? 0x40 : 0x10)) != 0;
    outputs = clears ? outputs & ~lines : outputs | lines;
    return true;
}

// ---- What all have ----

PellianBoard::PellianBoard(const BoardSlot& slot, uint32_t chipCount, uint16_t subsystemId) : Board(slot)
{
    for (uint32_t chip = 0; chip < chipCount; ++chip) {
        chips_.emplace_back(*this, chip, subsystemId != 0 ? kSubsystemVendor : 0, subsystemId + chip);
    }
}

void PellianBoard::FitEeprom(uint32_t signature)
{
    constexpr uint32_t kEvolutionA10 = 0x410100;

    Bt878& chip = Chip(eeproms_.size());
    I2cEeprom& eeprom = eeproms_.emplace_back(*this);
    chip.i2c.Attach(kEepromAddress, eeprom);
    eeprom.SetWord(0, signature);
    eeprom.SetWord(kNvEvolution, kEvolutionA10);
    Seal(eeprom);
    // Written in capitals, as the names of the other families' boards are.
    std::string name = Name();
    std::ranges::transform(name, name.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    SetIdentity(SerialNumber(), name);
}

void PellianBoard::SetIdentity(uint32_t serialNumber, std::string_view name)
{
    const auto field = std::span(Eeprom().bytes).subspan(kNvName, kNvNameBytes);
    std::ranges::fill(field, 0);
    std::ranges::copy(name.substr(0, field.size()), field.begin());
    Eeprom().SetWord(kNvSerialNumber, serialNumber);
    Seal(Eeprom());
}

void PellianBoard::SetStartupTimeout(uint32_t seconds)
{
    Eeprom().SetWord(kNvStartupTimeout, seconds);
    Seal(Eeprom());
}

void PellianBoard::Seal(I2cEeprom& eeprom)
{
    uint32_t checksum = 0;
    for (uint32_t offset = 0; offset < kNvChecksum; offset += sizeof checksum) {
        checksum ^= eeprom.WordAt(offset);
    }
    eeprom.SetWord(kNvChecksum, checksum);
}

void PellianBoard::FitModules(Bt878& chip, const PellianFittings& fittings)
{
    for (const uint8_t address : fittings.ioModules) {
        chip.i2c.Attach(address, modules_.try_emplace(address, address).first->second);
    }
}

// ---- Oldane and Kibbet 4 ----

OldaneBoard::OldaneBoard(const BoardSlot& slot) : PellianBoard(slot, 1, 0)
{
    FitEeprom();
    Chip().wiring = {
        .connector = [this] { return Chip().SelectedInput(); },
        .pinsPulledHigh = [this] { return (Chip().PinsDrivenHigh() & Pin(21)) != 0 ? Pin(23) : 0; },
    };
}

Kibbet4Board::Kibbet4Board(const BoardSlot& slot) : PellianBoard(slot, 1, 0x1001)
{
    FitEeprom();
    Chip().wiring.connector = [this] { return Chip().SelectedInput(); };
}

// ---- Quelt 2 and Quelt 3I ----

Quelt2Board::Quelt2Board(const BoardSlot& slot) : PellianBoard(slot, 1, 0)
{
    constexpr uint32_t kFirstField = Pin(2);
    constexpr uint32_t kPulseIdle = Pin(9);
    constexpr uint32_t kPulseEnable = Pin(10);
    const auto latchIsEnabled = [this] { return (Chip().PinsDrivenHigh() & kPulseEnable) != 0; };

    FitEeprom();
    Chip().i2c.Attach(kVideoSwitchAddress, videoSwitch_);
    Chip().wiring = {
        .connector = [this] { return InputOf(videoSwitch_); },
        .pinsPulledHigh =
            [this] { return (Chip().IsFirstField() ? kFirstField : 0) | (isPulseLatched_ ? 0 : kPulseIdle); },
        .onPinsChanged = [=, this] { isPulseLatched_ = isPulseLatched_ && latchIsEnabled(); },
        .isInterruptPinLow = [this] { return isPulseLatched_; },
        .onFieldComing = [=, this] { isPulseLatched_ = latchIsEnabled(); },
    };
}

std::optional<uint32_t> Quelt2Board::InputOf(const PortExpander& videoSwitch)
{
    constexpr uint8_t kOff = 0x04;
    const uint8_t select = videoSwitch.latches[0];
    return (select & kOff) == 0 ? std::optional<uint32_t>(select % kInputsPerSwitch) : std::nullopt;
}

Quelt3IBoard::Quelt3IBoard(const BoardSlot& slot, const PellianFittings& fittings) : Quelt2Board(slot)
{
    I2cBus& bus = Chip().i2c;
    bus.Attach(kSupervisorAddress, *this);
    if (fittings.wideSwitch) {
        bus.Attach(kWideSwitchAddress, wideSwitch_);
    } else {
        for (uint32_t index = 0; index < fittings.videoExtensions; ++index) {
            bus.Attach(kFirstExtensionAddress + index, extensions_.emplace_back());
        }
    }
    FitModules(Chip(), fittings);
    Chip().wiring.connector = [this] { return RoutedConnector(); };
}

std::optional<uint32_t> Quelt3IBoard::RoutedConnector() const
{
    constexpr uint8_t kWideSwitchOff = 0x01;

    std::vector<uint32_t> routed;
    if (const auto input = InputOf(videoSwitch_)) {
        routed.push_back(*input);
    }
    for (uint32_t index = 0; index < extensions_.size(); ++index) {
        if (const auto input = InputOf(extensions_[index])) {
            routed.push_back((1 + index) * kInputsPerSwitch + *input);
        }
    }
    if ((wideSwitch_.latches[1] & kWideSwitchOff) == 0) {
        const uint32_t bank = 1 + (wideSwitch_.latches[0] & 3);
        routed.push_back(bank * kInputsPerSwitch + (wideSwitch_.latches[0] >> 2 * bank & 3));
    }
    // Two cameras on one line are no signal.
    return routed.size() == 1 ? std::optional(routed[0]) : std::nullopt;
}

bool Quelt3IBoard::Write(uint32_t position, uint8_t byte)
{
    constexpr uint8_t kOff = 0x20;
    constexpr uint8_t kArmOrRestart = 0xC0;

    const uint8_t asserted = position == 1 ? ~byte : 0;
    if ((asserted & kOff) != 0) {
        Watchdog().isArmed = false;
    } else if ((asserted & kArmOrRestart) != 0) {
        Watchdog() = {true, Watchdog().restartCount + 1};
    }
    return true;
}

uint8_t Quelt3IBoard::Read(uint32_t /*position*/)
{
    return (Chip().IsFirstField() ? 0x80 : 0) | variantBits_;
}

// ---- Ombrel ----

OmbrelBoard::OmbrelBoard(const BoardSlot& slot, const PellianFittings& fittings)
    : PellianBoard(slot, kChipCount, 0x0105)
{
    constexpr uint32_t kSenseChip = 2;
    constexpr uint32_t kSensePins = Pin(4) | Pin(3) | Pin(2);
    constexpr uint32_t kModuleChip = 3;
    const uint32_t extensions = fittings.videoExtensions;

    FitEeprom();
    FitModules(Chip(kModuleChip), fittings);
    for (uint32_t chip = 0; chip < kChipCount; ++chip) {
        Chip(chip).wiring.onPinsChanged = [=, this] { OnPinsChanged(chip); };
        Chip(chip).wiring.connector = [=, this] {
            return inputs_[chip] <= extensions ? std::optional(inputs_[chip] * kChipCount + chip)
                                               : std::nullopt;
        };
    }
    // Each extension grounds one sense pin, from the highest down.
    Chip(kSenseChip).wiring.pinsPulledHigh = [=] { return kSensePins >> extensions & kSensePins; };
}

void OmbrelBoard::OnPinsChanged(uint32_t chip)
{
    constexpr uint32_t kStrobe = Pin(19);
    constexpr uint32_t kInputShift = 20;
    constexpr uint32_t kWatchdogEnable = Pin(0);
    constexpr uint32_t kWatchdogRestart = Pin(1);

    const uint32_t pins = Chip(chip).PinsDrivenHigh();
    if ((pins & kStrobe) != 0) {
        inputs_[chip] = pins >> kInputShift & 3;
    }
    if (chip == 0) {
        const bool isRestartHigh = (pins & kWatchdogRestart) != 0;
        Watchdog().isArmed = (pins & kWatchdogEnable) != 0;
        Watchdog().restartCount += isRestartHigh && !wasRestartHigh_ ? 1 : 0;
        wasRestartHigh_ = isRestartHigh;
    }
}

} // namespace Sim
