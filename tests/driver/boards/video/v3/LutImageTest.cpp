// Lookup tables seen in the pictures that a simulated Corrin delivers.
#include "sim/boards/TestCard.h"
#include "sim/boards/v3/V3Board.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

using namespace Testing;

namespace {

constexpr uint32_t kWidth = 64, kHeight = 16;

Frame TakeOneFrame(RecordingChannel& channel)
{
    channel.Set("SeqLength_Fr", 1);
    channel.Run();
    const std::vector<Frame> frames = channel.Frames();
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? Frame{} : frames.back();
}

std::vector<uint8_t> Rows(const Frame& frame)
{
    std::vector<uint8_t> rows;
    const Frame::Plane& plane = frame.planes.at(0);
    for (uint32_t row = 0; row < kHeight; ++row) {
        const auto start = plane.bytes.begin() + row * plane.pitchBytes;
        rows.insert(rows.end(), start, start + kWidth);
    }
    return rows;
}

TEST(V3Luts, ANegativeTableInvertsThePicture)
{
    OpenSystem system({"corrin"});
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    channel.Set("ImageSizeX", static_cast<int32_t>(kWidth));
    channel.Set("ImageSizeY", static_cast<int32_t>(kHeight));
    const std::vector<uint8_t> plain = Rows(TakeOneFrame(channel));

    channel.Set("LUT_Negative:3", "TRUE");
    channel.Set("LUT_StoreIndex", 1);
    channel.Set("LUT_UseIndex", 1);
    const std::vector<uint8_t> inverted = Rows(TakeOneFrame(channel));
    ASSERT_EQ(plain.size(), inverted.size());
    // The frame number in the strip of cells changes from one frame to the next, the rest does not.
    size_t matching = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        matching += inverted[i] == 255 - plain[i];
    EXPECT_GT(matching, plain.size() * 9 / 10);

    channel.Set("LUT_UseIndex", 0);
    const std::vector<uint8_t> again = Rows(TakeOneFrame(channel));
    size_t same = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        same += again[i] == plain[i];
    EXPECT_GT(same, plain.size() * 9 / 10);
}

TEST(V3Luts, TheOrvaneGetsBothTablesOnBothEngines)
{
    OpenSystem system({"orvane"});
    const ApiObject board = OpenSystem::Board();
    EXPECT_EQ(board.Int("BoardType"), TQ_BoardType_VANTOR_ORVANE_PCIe);
    auto& model = system.Machine().ModelAt<Sim::V3::V3Board>(0);
    const Sim::Board::Access access(model);
    for (uint32_t engine = 0; engine < 2; ++engine) {
        const auto& blocks = model.blocks[engine];
        EXPECT_NE(std::ranges::find(blocks, std::pair{0xA00000u, 2048u}), blocks.end())
            << "engine " << engine;
        EXPECT_NE(std::ranges::find(blocks, std::pair{0xC80000u, 2048u}), blocks.end())
            << "engine " << engine;
    }
    uint8_t reciprocals[8];
    model.Memory(1).Read(0xA00000, reciprocals);
    EXPECT_THAT(reciprocals, testing::ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x55, 0x55));
}

} // namespace
