// Up to sixteen boards of every family that the library drives, all acquiring at once in one process.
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
/// Beside one board of every family, a second of some, with the camera on another connector, as far as the
/// library's sixteen boards go.
constexpr BoardUnderTest kSecondBoards[] = {
    {"quelt2", "VID1", "NTSC.cam", 0, "RGB24", PixelFormat::Bgr24},
    {"wardel", "VID2", "NTSC.cam", 1, "RGB24", PixelFormat::Bgr24},
    {"orvane", "B", "FreeRun640.cam", 1, "Y8", PixelFormat::Y8},
};
// clang-format on
constexpr size_t kMaxBoards = 16;
static_assert(std::size(kEveryFamily) <= kMaxBoards, "the library opens sixteen boards at most");
constexpr size_t kBoardCount = std::min(std::size(kEveryFamily) + std::size(kSecondBoards), kMaxBoards);

const std::vector<BoardUnderTest> kBoards = [] {
    std::vector<BoardUnderTest> boards(std::begin(kEveryFamily), std::end(kEveryFamily));
    boards.insert(boards.end(), std::begin(kSecondBoards), std::end(kSecondBoards));
    boards.resize(kBoardCount);
    return boards;
}();

constexpr size_t kFramesEach = 3;

/// The serial number at the end of a BoardIdentifier ("NAME_000123").
uint32_t SerialNumberOf(const std::string& identifier)
{
    return static_cast<uint32_t>(std::stoul(identifier.substr(identifier.rfind('_') + 1)));
}

/// The driver numbers its boards in an order of its own. The rows were plugged in in their order, and each
/// slot's board has a serial number of its own, by which this finds the driver's index of each row.
std::vector<uint32_t> DriverIndexes(OpenSystem& system)
{
    std::vector<uint32_t> serialNumbers;
    for (uint32_t index = 0; index < kBoardCount; ++index)
        serialNumbers.push_back(SerialNumberOf(OpenSystem::Board(index).Text("BoardIdentifier")));
    std::vector<uint32_t> indexes;
    for (size_t row = 0; row < kBoardCount; ++row) {
        const uint32_t serialNumber = system.Machine().BoardAt(row).SerialNumber();
        if (std::ranges::count(serialNumbers, serialNumber) != 1)
            throw std::runtime_error("no single board has the serial number of " +
                                     std::string(kBoards[row].name));
        indexes.push_back(
            static_cast<uint32_t>(std::ranges::find(serialNumbers, serialNumber) - serialNumbers.begin()));
    }
    return indexes;
}

TEST(ManyBoards, SixteenAcquireAtOnceEachFromItsOwnCamera)
{
    std::vector<std::string> names;
    for (const BoardUnderTest& board : kBoards)
        names.emplace_back(board.name);
    OpenSystem system(names);

    const std::vector<uint32_t> indexes = DriverIndexes(system);
    std::vector<std::unique_ptr<RecordingChannel>> channels;
    for (size_t row = 0; row < kBoardCount; ++row) {
        const BoardUnderTest& board = kBoards[row];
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

    for (size_t row = 0; row < kBoardCount; ++row) {
        SCOPED_TRACE(kBoards[row].name);
        const RecordingChannel& channel = *channels[row];
        EXPECT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
        EXPECT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);
        for (const Frame& frame : channel.Frames())
            EXPECT_TRUE(ShowsTestCard(frame, {kBoards[row].pixels}, kBoards[row].cardConnector));
    }
}

} // namespace
