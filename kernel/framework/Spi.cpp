#include "framework/Spi.h"

#include "Os.h"

namespace Framework {
namespace {

constexpr uint8_t MaskOf(uint32_t bit)
{
    return 0x80 >> bit % 8;
}

} // namespace

void SpiPinsChannel::Initialize()
{
    Deselect();
    pins_.DriveDataIn(false);
}

void SpiPinsChannel::Read(uint8_t* buffer, uint32_t bitCount)
{
    OsMemSet(buffer, 0, (bitCount + 7) / 8);
    pins_.DriveDataIn(false);
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        PulseClock();
        if (pins_.ReadDataOut())
            buffer[bit / 8] |= MaskOf(bit);
    }
}

void SpiPinsChannel::Write(const uint8_t* data, uint32_t bitCount)
{
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        pins_.DriveDataIn((data[bit / 8] & MaskOf(bit)) != 0);
        PulseClock();
    }
}

void SpiPinsChannel::Select()
{
    pins_.DriveChipSelect(false);
    pins_.DriveSerialClock(true);
}

void SpiPinsChannel::Deselect()
{
    pins_.DriveChipSelect(true);
    pins_.DriveSerialClock(false);
}

void SpiPinsChannel::PulseClock()
{
    pins_.DriveSerialClock(false);
    pins_.DriveSerialClock(true);
}

} // namespace Framework
