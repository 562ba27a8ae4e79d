// An I2C bus, byte by byte, and the plain devices found on one.
#pragma once

#include "sim/bus/Board.h"

#include <array>
#include <map>

namespace Sim {

/// In each call `position` counts the data bytes since the start condition.
class I2cDevice {
public:
    virtual ~I2cDevice() = default;

    /// These two answer whether the device acknowledges.
    virtual bool Select() { return true; }
    virtual bool Write(uint32_t position, uint8_t byte) = 0;
    virtual uint8_t Read(uint32_t position) = 0;
};

class I2cBus {
public:
    /// Borrows the device.
    void Attach(uint8_t address, I2cDevice& device) { devices_[address] = &device; }

    /// A start condition and the address byte, whose lowest bit asks for a read.
    bool Start(uint8_t addressByte);
    bool Write(uint8_t byte);
    /// Empty when no device has been selected.
    std::optional<uint8_t> Read();
    void Stop() { selected_ = nullptr; }
    bool IsReading() const { return isReading_; }

private:
    std::map<uint8_t, I2cDevice*> devices_;
    I2cDevice* selected_ = nullptr;
    bool isReading_ = false;
    uint32_t position_ = 0;
};

/// 256 bytes behind a one-byte address. It does not answer during a write cycle.
class I2cEeprom final : public I2cDevice {
public:
    explicit I2cEeprom(const Board& board) : board_(board) {}

    std::array<uint8_t, 256> bytes{};
    /// A fault switch: how many more bytes the part accepts.
    std::optional<uint32_t> writesLeft;

    uint32_t WordAt(uint32_t offset) const;
    void SetWord(uint32_t offset, uint32_t word);

private:
    bool Select() override { return board_.Now() >= busyUntil_; }
    bool Write(uint32_t position, uint8_t byte) override;
    uint8_t Read(uint32_t) override { return bytes[address_++]; }

    const Board& board_;
    uint8_t address_ = 0;
    Time busyUntil_{};
};

/// Sixteen open-drain pins: a pin reads high when neither its latch nor the outside pulls it low.
class PortExpander final : public I2cDevice {
public:
    std::array<uint8_t, 2> latches{0xFF, 0xFF};
    std::array<uint8_t, 2> outside{0xFF, 0xFF};

private:
    bool Write(uint32_t position, uint8_t byte) override;
    uint8_t Read(uint32_t position) override { return latches[position % 2] & outside[position % 2]; }
};

} // namespace Sim
