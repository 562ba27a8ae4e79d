// Every kind of simulated board, plugged in twice, shows two identities of its own, the same in every
// run, so that a saved source finds its board again.
#include "protocol/GenericRequests.h"
#include "protocol/V3Boards.h"
#include "sim/boards/BoardTable.h"
#include "support/sim/DeviceClient.h"
#include "support/system/Boards.h"
#include "support/system/OpenSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Testing;

namespace {

/// The cores of the boards that the library drives, and so names by their BoardIdentifier: those of the
/// other families, and one for each V3 record.
bool IsDrivenByTheLibrary(const Sim::BoardType& type)
{
    constexpr std::string_view kLibraryCores[] = {"pellianquelt", "wardel", "ebon", "wenn"};
    const bool isV3 = std::ranges::any_of(
        Protocol::V3::kBoards,
        [&type](const Protocol::V3::BoardRecord& record) { return type.core == record.name; });
    return isV3 || std::ranges::find(kLibraryCores, type.core) != std::end(kLibraryCores);
}

/// The library's BoardIdentifier of each board; for a board that only its core serves, the serial number
/// at byte 16 of its identity memory, after the board's name. In the order of the names.
std::vector<std::string> IdentitiesOfTwo(const Sim::BoardType& type)
{
    std::vector<std::string> identities;
    if (IsDrivenByTheLibrary(type)) {
        const OpenSystem system({type.name, type.name});
        for (uint32_t index = 0; index < 2; ++index)
            identities.push_back(OpenSystem::Board(index).Text("BoardIdentifier"));
    } else {
        SimulatedMachine machine({type.name, type.name});
        for (int32_t minor = 0; minor < 2; ++minor) {
            DeviceClient client(machine, type.core, minor);
            uint32_t serialNumber = 0;
            client.Require(IOCTL_TQ_READ_NVMEMORY, uint32_t{16}, Buffer(&serialNumber, sizeof serialNumber));
            identities.push_back(type.name + "_" + std::to_string(serialNumber));
        }
    }
    std::ranges::sort(identities);
    return identities;
}

class Identity : public testing::TestWithParam<const Sim::BoardType*> {};

TEST_P(Identity, TellsTwoBoardsOfAKindApartAlikeInEveryRun)
{
    const std::vector<std::string> first = IdentitiesOfTwo(*GetParam());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
    for (const std::string& identity : first)
        EXPECT_FALSE(identity.ends_with("_0") || identity.ends_with("_000000")) << identity;
    EXPECT_EQ(IdentitiesOfTwo(*GetParam()), first);
}

// The names that the library gives its boards are in capitals, as the board types' own names are.
TEST(BoardName, IsInCapitalsOnEveryBoardThatTheLibraryDrives)
{
    for (const Sim::BoardType& type : Sim::BoardTypes()) {
        if (!IsDrivenByTheLibrary(type))
            continue;
        const OpenSystem system({type.name});
        const std::string name = OpenSystem::Board(0).Text("BoardName");
        EXPECT_FALSE(name.empty()) << type.name;
        EXPECT_TRUE(std::ranges::none_of(name, [](char c) { return c >= 'a' && c <= 'z'; }))
            << type.name << " is named " << name;
    }
}

std::vector<const Sim::BoardType*> EveryKind()
{
    std::vector<const Sim::BoardType*> kinds;
    for (const Sim::BoardType& type : Sim::BoardTypes())
        kinds.push_back(&type);
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, Identity, testing::ValuesIn(EveryKind()),
                         [](const auto& row) { return TestNameOf(row.param->name); });

} // namespace
