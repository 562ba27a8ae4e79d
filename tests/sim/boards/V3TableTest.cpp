// The lookup table of a V3 board on two-byte samples of a camera shallower than the table's ten bits.
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <cstring>
#include <set>

using namespace Testing;

namespace {

/// Every distinct sample of the frame's first plane.
std::set<uint16_t> SamplesOf(const Frame& frame)
{
    const Frame::Plane& plane = frame.planes.at(0);
    std::set<uint16_t> samples;
    for (uint32_t y = 0; y < frame.height; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            uint16_t sample = 0;
            std::memcpy(&sample, plane.bytes.data() + y * plane.pitchBytes + 2 * x, sizeof sample);
            samples.insert(sample);
        }
    }
    return samples;
}

// A threshold gives the table's outputs bits down to the lowest of its ten; of those, only the bits within
// the camera's depth may reach the picture.
TEST(V3Table, KeepsTheBitsBelowTheCamerasDepthZero)
{
    OpenSystem system({"corrin"});
    RecordingChannel channel(0, "X", "FreeRun1024Deep.cam");
    channel.Set("ImageSizeX", 256);
    channel.Set("ImageSizeY", 64);
    channel.Set("LUT_Method", "THRESHOLD");
    channel.Set("LUT_StoreIndex", 1);
    channel.Set("LUT_UseIndex", 1);
    for (const int32_t depthBits : {8, 9}) {
        SCOPED_TRACE(depthBits);
        channel.Set("SampleDepth", depthBits);
        channel.Set("SeqLength_Fr", 1);
        channel.Run();
        ASSERT_EQ(channel.Frames().size(), 1u);
        const auto belowDepth = static_cast<uint16_t>(0xFFFF >> depthBits);
        const std::set<uint16_t> samples = SamplesOf(channel.Frames().back());
        EXPECT_GT(samples.size(), 1u);
        for (const uint16_t sample : samples)
            EXPECT_EQ(sample & belowDepth, 0) << std::hex << sample;
    }
}

} // namespace
