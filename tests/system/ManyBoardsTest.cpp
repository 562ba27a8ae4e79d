// Sixteen boards of every family that the library drives, all acquiring at once in one process.
#include "support/system/Boards.h"
#include "support/system/RecordingChannel.h"

#include <algorithm>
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
constexpr size_t kBoardCount = std::size(kEveryFamily) + std::size(kSecondBoards);
static_assert(kBoardCount == 16);

const std::vector<BoardUnderTest> kBoards = [] {
    std::vector<BoardUnderTest> boards(std::begin(kEveryFamily), std::end(kEveryFamily));
    boards.insert(boards.end(), std::begin(kSecondBoards), std::end(kSecondBoards));
    return boards;
}();

constexpr size_t kFramesEach = 3;

/// The driver numbers its boards in an order of its own; this finds each row's, by the board's name.
std::vector<uint32_t> DriverIndexes()
{
    std::vector<std::string> names;
    for (uint32_t index = 0; index < kBoardCount; ++index) {
        std::string name = OpenSystem::Board(index).Text("BoardName");
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.push_back(name);
    }
    std::vector<uint32_t> indexes;
    for (const BoardUnderTest& board : kBoards) {
        const auto found = std::ranges::find(names, board.name);
        if (found == names.end())
            throw std::runtime_error(std::string("no board is called ") + board.name);
        indexes.push_back(static_cast<uint32_t>(found - names.begin()));
        found->clear();
    }
    return indexes;
}

TEST(ManyBoards, SixteenAcquireAtOnceEachFromItsOwnCamera)
{
    std::vector<std::string> names;
    for (const BoardUnderTest& board : kBoards)
        names.emplace_back(board.name);
    OpenSystem system(names);

    const std::vector<uint32_t> indexes = DriverIndexes();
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
