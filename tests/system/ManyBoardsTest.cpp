// Boards of every family that the library drives, up to sixteen acquiring at once in one process.
#include "protocol/FilterRequests.h"
#include "support/system/Boards.h"
#include "support/system/RecordingChannel.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Testing;
using Sim::PixelFormat;

namespace {

// clang-format off
/// Beside one board of every family, a second of some, with the camera on another connector.
constexpr BoardUnderTest kSecondBoards[] = {
    {"quelt2", "VID1", "NTSC.cam", 0, "RGB24", PixelFormat::Bgr24},
    {"wardel", "VID2", "NTSC.cam", 1, "RGB24", PixelFormat::Bgr24},
    {"orvane", "B", "FreeRun640.cam", 1, "Y8", PixelFormat::Y8},
};
// clang-format on
/// The library opens this many boards at most.
constexpr size_t kMaxBoards = 16;

bool IsBt878Chip(const Sim::PciFunction& function)
{
    using namespace Protocol::Filter;
    return function.Identity().vendorId == kChipVendorId && function.Identity().deviceId == kChipDeviceId;
}

/// The rows, in their order, in machines that the library and the Bt878 core each take whole: at most
/// sixteen boards, and at most the chips that the core drives.
std::vector<std::vector<BoardUnderTest>> BoardsByMachine()
{
    std::vector<BoardUnderTest> rows(std::begin(kEveryFamily), std::end(kEveryFamily));
    rows.insert(rows.end(), std::begin(kSecondBoards), std::end(kSecondBoards));

    std::vector<std::vector<BoardUnderTest>> machines(1);
    size_t chips = 0;
    for (const BoardUnderTest& row : rows) {
        const size_t rowChips =
            std::ranges::count_if(SimulatedMachine().Plug(row.name).Functions(), IsBt878Chip);
        if (rowChips > Protocol::Filter::kMaxChips)
            throw std::runtime_error(std::string(row.name) + " has more chips than the Bt878 core takes");
        if (machines.back().size() == kMaxBoards || chips + rowChips > Protocol::Filter::kMaxChips) {
            machines.emplace_back();
            chips = 0;
        }
        machines.back().push_back(row);
        chips += rowChips;
    }
    return machines;
}

constexpr size_t kFramesEach = 3;

/// The serial number at the end of a BoardIdentifier ("NAME_000123").
uint32_t SerialNumberOf(const std::string& identifier)
{
    return static_cast<uint32_t>(std::stoul(identifier.substr(identifier.rfind('_') + 1)));
}

/// The driver numbers its boards in an order of its own. The rows were plugged in in their order, and each
/// slot's board has a serial number of its own, by which this finds the driver's index of each row.
std::vector<uint32_t> DriverIndexes(OpenSystem& system, const std::vector<BoardUnderTest>& boards)
{
    std::vector<uint32_t> serialNumbers;
    for (uint32_t index = 0; index < boards.size(); ++index)
        serialNumbers.push_back(SerialNumberOf(OpenSystem::Board(index).Text("BoardIdentifier")));
    std::vector<uint32_t> indexes;
    for (size_t row = 0; row < boards.size(); ++row) {
        const uint32_t serialNumber = system.Machine().BoardAt(row).SerialNumber();
        if (std::ranges::count(serialNumbers, serialNumber) != 1)
            throw std::runtime_error("no single board has the serial number of " +
                                     std::string(boards[row].name));
        indexes.push_back(
            static_cast<uint32_t>(std::ranges::find(serialNumbers, serialNumber) - serialNumbers.begin()));
    }
    return indexes;
}

/// Every board acquires at once with the others of its machine, each from its own camera.
void AcquireAtOnce(const std::vector<BoardUnderTest>& boards)
{
    std::vector<std::string> names;
    for (const BoardUnderTest& board : boards)
        names.emplace_back(board.name);
    OpenSystem system(names);

    const std::vector<uint32_t> indexes = DriverIndexes(system, boards);
    std::vector<std::unique_ptr<RecordingChannel>> channels;
    for (size_t row = 0; row < boards.size(); ++row) {
        const BoardUnderTest& board = boards[row];
        auto& channel = channels.emplace_back(
            std::make_unique<RecordingChannel>(indexes[row], board.connector, board.camFile));
        channel->Set("ColorFormat", board.colorFormat);
        channel->Set("SeqLength_Fr", -1);
    }
    for (auto& channel : channels)
        Require(channel->Activate(), "ChannelState = ACTIVE");
    for (auto& channel : channels)
        ASSERT_TRUE(channel->WaitFor(TQ_SIG_SURFACE_PROCESSING, kFramesEach));
    for (auto& channel : channels)
        channel->Set("ChannelState", "IDLE");

    for (size_t row = 0; row < boards.size(); ++row) {
        SCOPED_TRACE(boards[row].name);
        const RecordingChannel& channel = *channels[row];
        EXPECT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
        EXPECT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);
        for (const Frame& frame : channel.Frames())
            EXPECT_TRUE(ShowsTestCard(frame, {boards[row].pixels}, boards[row].cardConnector));
    }
}

TEST(ManyBoards, SixteenAcquireAtOnceEachFromItsOwnCamera)
{
    const std::vector<std::vector<BoardUnderTest>> machines = BoardsByMachine();
    for (size_t machine = 0; machine < machines.size(); ++machine) {
        SCOPED_TRACE("machine " + std::to_string(machine) + " of " + std::to_string(machines.size()));
        AcquireAtOnce(machines[machine]);
    }
}

} // namespace
