// The copy of a board's EEPROM, read through a stand-in for the chip's I2C master.
#include "BusMaster.h"
#include "bt878/CEEProm.h"
#include "sim/boards/BoardTable.h"
#include "sim/boards/bt878/PellianBoard.h"
#include "support/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

namespace {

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
    Testing::BusMaster master(board);
    Bt878::CEEProm eeprom(master, Bt878::CardType::Quelt2);

    const std::pair<uint32_t, uint32_t> cases[] = {
        {248, 0x24824800}, {251, 0x24824800}, {252, 0x25225200},        {253, 0xFFFFFFFF},
        {255, 0xFFFFFFFF}, {256, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& [offset, word] : cases)
        EXPECT_EQ(eeprom.Word32At(offset), word) << offset;
}

} // namespace
