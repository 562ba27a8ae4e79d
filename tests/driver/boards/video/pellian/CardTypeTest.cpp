// The board that each card type of the filter makes.
#include "api/ErrorLog.h"
#include "boards/video/pellian/BoardPellianQuelt.h"
#include "boards/video/pellian/FilterDevice.h"
#include "protocol/FilterRequests.h"
#include "support/Files.h"
#include "support/PrivateRoot.h"
#include "support/driver/RecordingHost.h"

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

TEST(PellianCardTypes, ACardOfATypeThatTheLibraryLacksEndsTheWalkAndIsLogged)
{
    const Testing::PrivateRoot root;
    Testing::RecordingHost host{{"/dev/unitqfilter0"}};
    // Two bits, which no card type has whatever boards are added, then a Quelt 2, which it hides.
    host.Answer(IOCTL_TQ_FILTER_GET_BOARD_COUNT, {2});
    host.Answer(IOCTL_TQ_FILTER_GET_BOARD_TYPES, {6, uint32_t(CardType::Quelt2)});
    Driver::SetErrorLogPath(root.Path() / "errors.log");
    Driver::BoardList boards;
    const TqStatus status = Driver::CFilterDevice().EnumerateBoards(boards, true);
    Driver::SetErrorLogPath("");

    EXPECT_EQ(status, TQ_NO_MORE_RESOURCES);
    EXPECT_EQ(boards.GetCount(), 0u);
    EXPECT_THAT(
        Testing::ReadFile(root.Path() / "errors.log"),
        testing::HasSubstr("the filter's card 0 has the card type 6, which the library does not know: "
                           "neither it nor a card after it gets a board"));
}

} // namespace
