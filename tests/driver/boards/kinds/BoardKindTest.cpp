// The kinds that the build checks for repeats are those that the boards answer.
#include "boards/BoardKinds.h"
#include "boards/video/pellian/BoardPellianQuelt.h"
#include "channels/Families.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Protocol::Filter::CardType;

/// A board that the library can make, by its class and where it comes from.
struct MadeBoard {
    std::string name;
    int32_t kind;
};

std::string ClassName(const Driver::CBoard& board)
{
    const char* mangled = typeid(board).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 ? demangled.get() : mangled;
    // "Driver::CBoardKibbet4" is listed as "CBoardKibbet4".
    if (const size_t colons = name.rfind("::", name.find('<')); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

/// Every board that the library can make: one from each probe, one for each card type.
std::vector<MadeBoard> BoardsOfTheLibrary()
{
    std::vector<MadeBoard> boards;
    for (const Driver::BoardProbe& probe : Driver::InstalledFamilies().probes) {
        if (probe.create) {
            const auto board = probe.create(nullptr);
            boards.push_back(
                {ClassName(*board) + " (the probe of " + probe.modelName + ")", board->GetBoardKind()});
        }
    }
    // Card types are single bits; the others make no board.
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (const auto board = Driver::CreatePellianBoard(static_cast<CardType>(1u << bit), nullptr)) {
            boards.push_back({ClassName(*board) + " (the card type " + std::to_string(1u << bit) + ")",
                              board->GetBoardKind()});
        }
    }
    return boards;
}

TEST(BoardKinds, TheBuildChecksTheKindOfEveryBoard)
{
    const auto checked =
        Driver::BoardKinds::Listed<Protocol::V3::kBoards, Driver::BoardKinds::kOtherBoards>();
    const std::vector<MadeBoard> boards = BoardsOfTheLibrary();
    const auto isKind = [](int32_t kind) { return [kind](const auto& entry) { return entry.kind == kind; }; };

    for (auto board = boards.begin(); board != boards.end(); ++board) {
        EXPECT_TRUE(std::ranges::any_of(checked, isKind(board->kind)))
            << board->name << " answers the kind " << board->kind
            << ", which has no row in kOtherBoards of driver/boards/BoardKinds.h";
        const auto other = std::find_if(boards.begin(), board, isKind(board->kind));
        EXPECT_TRUE(other == board) << board->name << " answers the kind " << board->kind << " of "
                                    << other->name << ", and both would share one state block";
    }
    for (const Driver::BoardKinds::NamedKind& row : checked) {
        EXPECT_TRUE(std::ranges::any_of(boards, isKind(row.kind)))
            << "the row " << row.board << " has the kind " << row.kind << ", which no board answers";
    }
}

} // namespace
