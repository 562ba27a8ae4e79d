// The boards around the Bt878, but for the Jask, which has a file of its own.
#pragma once

#include "sim/chips/Bt878.h"

#include <deque>

namespace Sim {

/// What is fitted to a board, where it has the choice.
struct PellianFittings {
    std::vector<uint8_t> ioModules = {0x30, 0x34}; ///< their I2C addresses
    uint32_t videoExtensions = 3;                  ///< of four inputs each
    bool wideSwitch = false;                       ///< the Quelt 3I's twelve inputs in one module
};

/// An I/O module: a command sets or clears outputs, and a read gives all lines.
class IoModule final : public I2cDevice {
public:
    static constexpr uint8_t kBindleAddress = 0x34;

    explicit IoModule(uint8_t address) : isBindle_(address == kBindleAddress) {}

    uint8_t outputs = 0;
    uint8_t inputs = 0; ///< lines that the outside world pulls high

private:
    bool Write(uint32_t position, uint8_t command) override;
    uint8_t Read(uint32_t) override { return outputs | inputs; }

    bool isBindle_;
};

/// What a test can see of a hardware watchdog. It never resets anything.
struct WatchdogState {
    bool isArmed = false;
    uint32_t restartCount = 0;
};

/// One or four chips, and an EEPROM that names the board. The camera on connector VIDn shows n - 1.
class PellianBoard : public Board {
public:
    Bt878& Chip(uint32_t index = 0) { return chips_.at(index); }
    I2cEeprom& Eeprom(uint32_t chip = 0) { return eeproms_.at(chip); }
    IoModule& ModuleAt(uint8_t address) { return modules_.at(address); }
    WatchdogState& Watchdog() { return watchdog_; }

    /// These two write the first EEPROM and its checksum, as the factory would.
    void SetIdentity(uint32_t serialNumber, std::string_view name);
    void SetStartupTimeout(uint32_t seconds);

protected:
    static constexpr uint32_t kInputsPerSwitch = 4;

    /// With a subsystem id of 0 the board is known by its wiring alone; further chips count up from it.
    PellianBoard(const BoardSlot& slot, uint32_t chipCount, uint16_t subsystemId);

    /// Puts a valid EEPROM on the next chip that has none.
    void FitEeprom(uint32_t signature = 0xEE000003);
    void FitModules(Bt878& chip, const PellianFittings& fittings);

private:
    static void Seal(I2cEeprom& eeprom);

    std::deque<Bt878> chips_;
    std::deque<I2cEeprom> eeproms_;
    std::map<uint8_t, IoModule> modules_;
    WatchdogState watchdog_;
};

/// VID1 to VID3 and, as connector 3, the S-video socket, all on the chip's own multiplexer.
class OldaneBoard final : public PellianBoard {
public:
    explicit OldaneBoard(const BoardSlot& slot);
};

class Kibbet4Board final : public PellianBoard {
public:
    explicit Kibbet4Board(const BoardSlot& slot);
};

/// Four inputs on an I2C switch, and a sync separator that announces each field.
class Quelt2Board : public PellianBoard {
public:
    explicit Quelt2Board(const BoardSlot& slot);

protected:
    /// The input that a four-way switch has selected; empty while it is off.
    static std::optional<uint32_t> InputOf(const PortExpander& videoSwitch);

    PortExpander videoSwitch_;

private:
    bool isPulseLatched_ = false;
};

/// A Quelt 2 with more switches, I/O modules, and a supervisor for the watchdog and the field parity.
class Quelt3IBoard final : public Quelt2Board, private I2cDevice {
public:
    explicit Quelt3IBoard(const BoardSlot& slot, const PellianFittings& fittings = {});

    /// The expander of a video extension, whose spare pins are I/O lines.
    PortExpander& Extension(uint32_t index) { return extensions_.at(index); }
    /// Makes the supervisor answer as that of a related board, for which there is no card class.
    void PoseAsOtherVariant() { variantBits_ = 1; }

private:
    std::optional<uint32_t> RoutedConnector() const;
    bool Write(uint32_t position, uint8_t byte) override;
    uint8_t Read(uint32_t position) override;

    std::deque<PortExpander> extensions_;
    PortExpander wideSwitch_;
    uint8_t variantBits_ = 0;
};

/// Connector n is input n / 4 of chip n % 4; every input but the first needs an extension.
class OmbrelBoard final : public PellianBoard {
public:
    explicit OmbrelBoard(const BoardSlot& slot, const PellianFittings& fittings = {});

private:
    static constexpr uint32_t kChipCount = 4;

    void OnPinsChanged(uint32_t chip);

    uint32_t inputs_[kChipCount] = {};
    bool wasRestartHigh_ = false;
};

} // namespace Sim
