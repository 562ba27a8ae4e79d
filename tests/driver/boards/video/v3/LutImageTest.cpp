// Lookup tables seen in the pictures that a simulated Corrin delivers.
#include "sim/boards/TestCard.h"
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

} // namespace
