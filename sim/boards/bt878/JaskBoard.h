#pragma once

#include "sim/boards/bt878/PellianBoard.h"
#include "sim/chips/Psoc.h"

namespace Sim {

/// Four chips with an EEPROM each, and beside the first a PSoC that watches four inputs.
///
/// Connector n below 16 is input n / 4 of chip n % 4; connector 16 + n is the S-video socket of chip n.
/// The PSoC's registers have 16 bits and are sent high byte first; in those that describe the inputs, each
/// has three bits (high, low, open), starting at bit 0, 3, 8 and 11.
class JaskBoard final : public PellianBoard, private I2cDevice {
public:
    enum class Level { High, Low, Open };

    static constexpr uint8_t kChanges = 0x00; ///< the levels that inputs took; reading clears it
    static constexpr uint8_t kChangeEnable = 0x01;
    static constexpr uint8_t kVersion = 0x02;
    static constexpr uint8_t kLevels = 0x10;
    /// The others up to here only store what is written: input styles and filters, and the watchdog.
    static constexpr uint8_t kRegisterCount = 0x20;

    explicit JaskBoard(const BoardSlot& slot);

    void SetInput(uint32_t input, Level level);
    Psoc& Controller() { return psoc_; }

    /// A fault switch: the PSoC does not acknowledge this many of its next transactions.
    uint32_t ignoredTransactions = 0;

private:
    bool IsBeingProgrammed();
    void OnPinsChanged();
    uint32_t PinsPulledHigh();

    bool IsRunning();
    bool HasChangeToReport();
    bool Select() override;
    bool Write(uint32_t position, uint8_t byte) override;
    uint8_t Read(uint32_t position) override;

    Psoc psoc_;
    std::array<uint16_t, kRegisterCount> registers_{};
    uint8_t selected_ = 0;
    uint16_t shifted_ = 0; ///< the register on its way over the bus
};

} // namespace Sim
