// A stand-in for a chip's I2C master, for tests that drive parts of the core without the rest of it.
#pragma once

#include "bt878/CI2CQueue.h"
#include "sim/boards/bt878/PellianBoard.h"
#include "sim/bus/InterruptLine.h"

namespace Testing {

/// Runs each transaction that the queue asks for at once on the I2C bus of one chip of the board, as a
/// master that keeps the bus until a command is done.
class BusMaster final : public Bt878::CI2CQueue {
public:
    explicit BusMaster(Sim::PellianBoard& board, uint32_t chip = 0) : board_(board), chip_(chip)
    {
        SetInterruptHandle(board.Functions().at(chip).Line().Number());
    }
    ~BusMaster() override = default;

    void I2CSetFrequency(uint32_t /*frequencyHz*/) override {}

private:
    void I2CHardwareStartTransaction(const Bt878::I2CCommand& command) override
    {
        bool acknowledged;
        {
            const Sim::Board::Access access(board_);
            acknowledged = Transact(command);
        }
        OnI2CDone(acknowledged);
        Kick();
    }

    bool Transact(const Bt878::I2CCommand& command)
    {
        Sim::I2cBus& bus = board_.Chip(chip_).i2c;
        const uint32_t end =
            command.IsRead()
                ? command.position + 1u
                : Framework::Min<uint32_t>(command.count, command.position + (command.position ? 1u : 2u));
        bool acknowledged =
            command.position > 0 || bus.Start(command.address << 1 | (command.IsRead() ? 1 : 0));
        for (uint32_t position = command.position; acknowledged && position < end; ++position) {
            if (command.IsRead()) {
                const std::optional<uint8_t> byte = bus.Read();
                acknowledged = byte.has_value();
                readByte_ = byte.value_or(0xFF);
            } else {
                acknowledged = bus.Write(command.bytes[position]);
            }
        }
        if (!acknowledged || end >= command.count)
            bus.Stop();
        return acknowledged;
    }

    uint8_t I2CHardwareGetReadResult() override { return readByte_; }
    void I2CDriverAction() override {}

    Sim::PellianBoard& board_;
    uint32_t chip_;
    uint8_t readByte_ = 0;
};

} // namespace Testing
