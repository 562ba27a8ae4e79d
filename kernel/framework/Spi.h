// Bit-banged serial peripherals.
#pragma once

#include <stdint.h>

namespace Framework {

/// Four pins of a bridge. "In" and "out" are as the peripheral sees them.
class SpiPins {
public:
    virtual void DriveChipSelect(bool high) = 0;
    virtual void DriveSerialClock(bool high) = 0;
    virtual void DriveDataIn(bool high) = 0;
    virtual bool ReadDataOut() = 0;

protected:
    ~SpiPins() = default;
};

/// Moves bits, the most significant of each byte first.
class SpiChannel {
public:
    virtual void Initialize() = 0;
    virtual void Read(uint8_t* buffer, uint32_t bitCount) = 0;
    virtual void Write(const uint8_t* data, uint32_t bitCount) = 0;
    virtual void Select() = 0;
    virtual void Deselect() = 0;

protected:
    ~SpiChannel() = default;
};

/// SPI mode 3: the clock rests high during a selection, and its rising edge latches the data.
class SpiPinsChannel final : public SpiChannel {
public:
    explicit SpiPinsChannel(SpiPins& pins) : pins_(pins) {}

    void Initialize() override;
    void Read(uint8_t* buffer, uint32_t bitCount) override;
    void Write(const uint8_t* data, uint32_t bitCount) override;
    void Select() override;
    void Deselect() override;

private:
    void PulseClock();

    SpiPins& pins_;
};

} // namespace Framework
