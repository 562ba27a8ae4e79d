// The board that each card type of the filter makes.
#include "api/ErrorLog.h"
#include "boards/video/pellian/BoardPellianQuelt.h"
#include "support/Files.h"

#include <gmock/gmock.h>

namespace {

using Protocol::Filter::CardType;

TEST(PellianCardTypes, EachCardTypeMakesItsBoard)
{
    const std::pair<CardType, int32_t> cases[] = {
        {CardType::Oldane, TQ_BoardType_PELLIAN},          {CardType::Quelt2, TQ_BoardType_PELLIAN_QUELT2},
        {CardType::Quelt3I, TQ_BoardType_PELLIAN_QUELT3I}, {CardType::Ombrel, TQ_BoardType_PELLIAN_OMBREL},
        {CardType::Kibbet4, TQ_BoardType_KIBBET_4},        {CardType::Jask, TQ_BoardType_PELLIAN_JASK},
    };
    for (const auto& [type, boardType] : cases) {
        const auto board = Driver::CreatePellianBoard(type, nullptr);
        ASSERT_NE(board, nullptr) << uint32_t(type);
        EXPECT_EQ(board->GetBoardType(), boardType);
    }
}

TEST(PellianCardTypes, ATypeWithoutABoardClassIsLoggedByItsNumber)
{
    const Testing::TemporaryDirectory folder;
    Driver::SetErrorLogPath(folder / "errors.log");
    // Card types are single bits, so two bits are no type.
    const auto board = Driver::CreatePellianBoard(static_cast<CardType>(6), nullptr);
    Driver::SetErrorLogPath("");

    EXPECT_EQ(board, nullptr);
    EXPECT_THAT(Testing::ReadFile(folder / "errors.log"),
                testing::HasSubstr("the filter's card type 6 has no board class"));
}

} // namespace
