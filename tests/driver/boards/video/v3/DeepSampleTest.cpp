// A camera of more than eight bits on a Corrin: where its samples lie in the frames that a program takes,
// and the lookup table that acts on them.
#include "sim/boards/TestCard.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

using namespace Testing;

namespace {

constexpr char kDeepCamera[] = "FreeRun1024Deep.cam";

uint16_t SampleAt(const Frame& frame, uint32_t x, uint32_t y)
{
    const Frame::Plane& plane = frame.planes.at(0);
    uint16_t sample = 0;
    std::memcpy(&sample, plane.bytes.data() + y * plane.pitchBytes + 2 * x, sizeof sample);
    return sample;
}

/// The test card's luma in the top twelve bits: its byte repeated to sixteen bits, then cut to twelve.
uint16_t DeepLuma(const Sim::Rgb& pixel)
{
    return static_cast<uint16_t>(pixel.Luma() * 0x101 & 0xFFF0);
}

/// Whether every sample of the frame is `expected` of the pixel of the test card there, in one of the first
/// frames that the board has taken. The strip that names the frame may have gone through a table.
testing::AssertionResult Shows(const Frame& frame, const std::function<uint16_t(uint16_t)>& expected)
{
    constexpr uint32_t kFramesSearched = 64;
    std::vector<Sim::Rgb> row(frame.width);
    std::string firstDifference;
    for (uint32_t number = 0; number < kFramesSearched; ++number) {
        const Sim::TestCard card{0, number, frame.width, frame.height};
        bool same = true;
        for (uint32_t y = 0; y < frame.height && same; ++y) {
            card.RenderRow(y, row);
            for (uint32_t x = 0; x < frame.width && same; ++x) {
                const uint16_t want = expected(DeepLuma(row[x]));
                same = SampleAt(frame, x, y) == want;
                if (!same && number == 0)
                    firstDifference = "sample (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                      std::to_string(SampleAt(frame, x, y)) + ", not " + std::to_string(want);
            }
        }
        if (same)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no frame of the test card; against the first, " << firstDifference;
}

// "Y16" holds sixteen-bit samples, which the studio shows by their top byte. A camera of twelve bits fills
// the top twelve of them, so that it shows at its level there.
TEST(V3DeepSamples, TwelveBitsFillTheTopOfEachSample)
{
    OpenSystem system({"corrin"});
    RecordingChannel channel(0, "X", kDeepCamera);
    EXPECT_EQ(channel.Text("ColorFormat"), "Y16");
    EXPECT_EQ(channel.Int("SampleDepth"), 12);
    channel.Set("SeqLength_Fr", 2);
    channel.Run();
    const std::vector<Frame> frames = channel.Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const Frame& frame : frames) {
        EXPECT_EQ(std::pair(frame.width, frame.height), std::pair(1024u, 768u));
        EXPECT_TRUE(Shows(frame, std::identity()));
    }
}

// The board's tables for two-byte samples take the top ten bits and give ten, which fill the top of the
// sample as far as the camera's depth reaches.
TEST(V3DeepSamples, TheTableActsOnTwoByteSamples)
{
    OpenSystem system({"corrin"});
    RecordingChannel channel(0, "X", kDeepCamera);
    channel.Set("ImageSizeX", 256);
    channel.Set("ImageSizeY", 64);
    EXPECT_EQ(std::pair(channel.Int("LUT_InDataWidth"), channel.Int("LUT_OutDataWidth")), std::pair(10, 10));

    // One 32-bit entry for each input value, as the studio lends it to plot the table.
    std::vector<uint32_t> entries(1024, 0xABABABAB);
    TqHandle data = 0;
    Require(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &data), "TqCreate");
    Require(TqSetParamPtr(data, TQ_SurfaceAddr, entries.data()), "SurfaceAddr");
    ApiObject(data).Set("SurfaceSize", static_cast<int32_t>(entries.size() * 4));
    channel.Set("LUT__Data", static_cast<int32_t>(data));
    const auto throughTable = [&](uint16_t sample) {
        return static_cast<uint16_t>(entries.at(sample >> 6) << 6 & 0xFFF0);
    };

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
    };
    const Case cases[] = {{"negative", {{"LUT_Negative:3", "TRUE"}}},
                          {"brighter", {{"LUT_Negative:3", "FALSE"}, {"LUT_Brightness:3", "0.25"}}},
                          {"threshold", {{"LUT_Method", "THRESHOLD"}}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const auto& [name, value] : test.settings)
            channel.Set(name, value);
        channel.Set("LUT_StoreIndex", 1);
        channel.Set("LUT_UseIndex", 1);
        EXPECT_FALSE(entries[0] == 0 && entries[1023] == 1023) << "the table changes nothing";
        channel.Set("SeqLength_Fr", 1);
        channel.Run();
        ASSERT_EQ(channel.Frames().size(), 1u);
        EXPECT_TRUE(Shows(channel.Frames().back(), throughTable));
    }

    // Back to the identity: the test card bit for bit.
    channel.Set("LUT_UseIndex", 0);
    channel.Run();
    ASSERT_EQ(channel.Frames().size(), 1u);
    EXPECT_TRUE(Shows(channel.Frames().back(), std::identity()));
    EXPECT_EQ(TqDelete(data), TQ_OK);
}

} // namespace
