// The copy of a board's EEPROM, read through a stand-in for the chip's I2C master.
#include "bt878/CEEProm.h"
#include "sim/boards/BoardTable.h"
#include "sim/boards/bt878/PellianBoard.h"
#include "support/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

namespace {

/// Runs each transaction that the queue asks for at once on the I2C bus of the board's first chip, as
/// a master that keeps the bus until a command is done.
class BusMaster final : public Bt878::CI2CQueue {
public:
    explicit BusMaster(Sim::PellianBoard& board) : board_(board)
    {
        SetInterruptHandle(board.Functions().front().Line().Number());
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
        Sim::I2cBus& bus = board_.Chip().i2c;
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
    uint8_t readByte_ = 0;
};

TEST(Bt878Eeprom, AnswersAllOnesForAWordPastTheLastWholeOne)
{
    Testing::SimulatedMachine machine;
    machine.Plug(Sim::FindBoardType("quelt2"));
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    {
        const Sim::Board::Access access(board);
        board.Eeprom().SetWord(248, 0x24824800);
        board.Eeprom().SetWord(252, 0x25225200);
    }
    BusMaster master(board);
    Bt878::CEEProm eeprom(master, Bt878::CardType::Quelt2);

    const std::pair<uint32_t, uint32_t> cases[] = {
        {248, 0x24824800}, {251, 0x24824800}, {252, 0x25225200},        {253, 0xFFFFFFFF},
        {255, 0xFFFFFFFF}, {256, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& [offset, word] : cases)
        EXPECT_EQ(eeprom.Word32At(offset), word) << offset;
}

} // namespace
