// The Orvane's colour formats, on a channel of its second engine.
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

using namespace Testing;

namespace {

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;

TEST(V3Colours, TheOrvaneDeliversPackedAndPlanarColourOnEitherEngine)
{
    struct Case {
        const char* connector;
        uint32_t cardConnector;
        const char* format;
        Sim::PixelFormat pixels;
    };
    const Case cases[] = {{"C", 2, "RGB24PL", Sim::PixelFormat::PlanarRgb},
                          {"D", 3, "RGB24", Sim::PixelFormat::Bgr24},
                          {"B", 1, "RGB24PL", Sim::PixelFormat::PlanarRgb}};
    OpenSystem system({"orvane"});
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.connector) + " " + test.format);
        RecordingChannel channel(0, test.connector, "FreeRun640.cam");
        channel.Set("ImageSizeX", 128);
        channel.Set("ImageSizeY", 32);
        channel.Set("ColorFormat", test.format);
        channel.Set("SeqLength_Fr", 2);
        channel.Run();
        const std::vector<Frame> frames = channel.Frames();
        ASSERT_EQ(frames.size(), 2u);
        for (const Frame& frame : frames)
            EXPECT_TRUE(ShowsTestCard(frame, {test.pixels}, test.cardConnector));
        EXPECT_EQ(channel.Count(kFrame), 2u);
    }
}

} // namespace
