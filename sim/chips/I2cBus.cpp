#include "sim/chips/I2cBus.h"

#include <cstring>

namespace Sim {

bool I2cBus::Start(uint8_t addressByte)
{
    const auto found = devices_.find(addressByte >> 1);
    selected_ = found != devices_.end() && found->second->Select() ? found->second : nullptr;
    isReading_ = (addressByte & 1) != 0;
    position_ = 0;
    return selected_ != nullptr;
}

bool I2cBus::Write(uint8_t byte)
{
    return selected_ != nullptr && selected_->Write(position_++, byte);
}

std::optional<uint8_t> I2cBus::Read()
{
    return selected_ != nullptr ? std::optional(selected_->Read(position_++)) : std::nullopt;
}

uint32_t I2cEeprom::WordAt(uint32_t offset) const
{
    uint32_t word = 0;
    std::memcpy(&word, &bytes.at(offset), sizeof word);
    return word;
}

void I2cEeprom::SetWord(uint32_t offset, uint32_t word)
{
    std::memcpy(&bytes.at(offset), &word, sizeof word);
}

bool I2cEeprom::Write(uint32_t position, uint8_t byte)
{
    constexpr std::chrono::milliseconds kWriteCycle{10};

    if (position == 0) {
        address_ = byte;
        return true;
    }
    if (writesLeft == 0u) {
        return false;
    }
    if (writesLeft) {
        --*writesLeft;
    }
    bytes[address_++] = byte;
    busyUntil_ = board_.Now() + kWriteCycle;
    return true;
}

bool PortExpander::Write(uint32_t position, uint8_t byte)
{
    latches[position % 2] = byte;
    return true;
}

} // namespace Sim
