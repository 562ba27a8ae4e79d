// The kinds that the build checks for repeats are those that the boards answer.
#include "boards/BoardKinds.h"
#include "boards/video/pellian/BoardPellianQuelt.h"
#include "channels/Families.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

namespace {

using Protocol::Filter::CardType;

/// The kind of every board that the library can make: one from each probe, one for each card type.
std::vector<int32_t> KindsOfTheBoards()
{
    std::vector<int32_t> kinds;
    for (const Driver::BoardProbe& probe : Driver::InstalledFamilies().probes) {
        if (probe.create)
            kinds.push_back(probe.create(nullptr)->GetBoardKind());
    }
    // Card types are single bits; the others make no board.
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (const auto board = Driver::CreatePellianBoard(static_cast<CardType>(1u << bit), nullptr))
            kinds.push_back(board->GetBoardKind());
    }
    return kinds;
}

TEST(BoardKinds, TheBuildChecksTheKindOfEveryBoard)
{
    std::vector<int32_t> checked;
    for (const auto& [board, kind] :
         Driver::BoardKinds::Listed<Protocol::V3::kBoards, Driver::BoardKinds::kOtherBoards>())
        checked.push_back(kind);

    EXPECT_THAT(KindsOfTheBoards(), testing::UnorderedElementsAreArray(checked));
}

} // namespace
