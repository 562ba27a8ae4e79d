#include "Bench.h"

using namespace Sim::VideoBridge;

namespace {

struct StreamChannel : RecordingChannel {
    explicit StreamChannel(const std::string& connector) : RecordingChannel(0, connector, "NTSC.cam")
    {
        Set("BridgeMode", 1);
    }
};

/// The values that a program's register lines leave behind.
std::map<uint32_t, uint32_t> RegistersOf(const std::vector<EncoderLane::Line>& program)
{
    std::map<uint32_t, uint32_t> registers;
    for (const EncoderLane::Line& line : program) {
        for (int pair = 0; line[0] >> 12 == 2 && pair < std::min(line[0] & 0xFF, 14); ++pair)
            registers[line[2 + 2 * pair]] = line[3 + 2 * pair];
    }
    return registers;
}

TEST(TalvoChannels, BridgeModeProgramsTheLaneAndDeliversItsStream)
{
    OpenSystem system({"talvo"}, Sim::Clock::Mode::Stepped);
    StreamChannel channel("VID3");
    channel.Set("VideoCodec", "MPEG1");
    channel.Set("SurfaceCount", 0);
    channel.Set("SeqLength_Fr", 1);
    channel.Set("Gain", 77);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    EXPECT_EQ(channel.Int("GrabberIx"), 40);
    EXPECT_EQ(channel.Int("SurfaceCount"), 8);
    EXPECT_EQ(system.Board().Int("BridgeGain:2"), 77);

    const auto program = Hardware(system)->Lane(2).Program();
    ASSERT_EQ(program.back()[0], 0x8000);
    auto registers = RegistersOf(program);
    EXPECT_THAT((std::array{registers[0xBFF4], registers[0xBFF5], registers[0xBFF6], registers[0xBFF7]}),
                ElementsAre(3, 2, 1602, 1601));
    EXPECT_EQ(registers[0xA000], 0xFFF3u) << "the last fragment of the model";
    std::vector<uint32_t> pages;
    for (const EncoderLane::Line& line : program) {
        if (line[0] >> 12 == 4)
            pages.push_back(line[31]);
    }
    EXPECT_THAT(pages, ElementsAre(25, 26, 27, 28, 29));

    // Three blocks: the stream does not care for SeqLength_Fr.
    system.Machine().GetClock().Advance(std::chrono::milliseconds(140));
    ASSERT_TRUE(channel.WaitFor(kFrame, 3));
    uint64_t position = 0;
    for (const Frame& frame : channel.Frames()) {
        for (const uint8_t byte : frame.planes.at(0).bytes)
            ASSERT_EQ(byte, EncoderLane::StreamByte(2, position++));
    }
    EXPECT_GE(position, 3u * 2048 * 16);
    channel.Set("AcqTimeout_ms", 1); // the clock stands still, so no frame in progress would end
}

TEST(TalvoChannels, EveryCodecStartsBesideTheImagesOfTheSameInput)
{
    OpenSystem system({"talvo"});
    SmallChannel preview("VID2", "NTSC.cam");
    ASSERT_EQ(preview.Activate(), TQ_OK);
    EXPECT_EQ(SmallChannel("VID2", "NTSC.cam").Activate(), TQ_IN_USE);

    StreamChannel channel("VID2");
    for (const char* codec : {"MPEG1", "MPEG2", "H263", "MPEG4", "MJPEG"}) {
        channel.Set("VideoCodec", codec);
        ASSERT_EQ(channel.Activate(), TQ_OK) << codec;
        ASSERT_TRUE(channel.WaitFor(kFrame));
        channel.Set("ChannelState", "IDLE");
        ASSERT_TRUE(channel.WaitFor(kEnd));
    }
    channel.Set("Standard", "PAL");
    EXPECT_EQ(channel.Activate(), TQ_IN_USE);

    // Back in image mode, the channel counts frames again.
    preview.Set("ChannelState", "IDLE");
    channel.Set("SeqLength_Fr", 1);
    channel.Set("BridgeMode", 0);
    channel.Run();
    EXPECT_TRUE(ShowsTestCard(channel.Frames().at(0), {Sim::PixelFormat::Bgr24}, 1));
}

TEST(TalvoChannels, AFailedStartLeavesTheGrabberStoppedAndFree)
{
    OpenSystem system({"talvo"});
    StreamChannel channel("VID1");
    const auto expectFailure = [&](TqStatus status) {
        EXPECT_EQ(channel.Activate(), status);
        ASSERT_TRUE(channel.WaitFor(kEnd));
        EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
        EXPECT_TRUE(Hardware(system)->GrabberAt(32).IsStopped());
        EXPECT_THAT(Hardware(system)->Lane(0).Program(), testing::IsEmpty());
    };
    channel.Set("VideoCodec", "H263");
    channel.Set("GopStructure", "IPB");
    expectFailure(TQ_INTERNAL_ERROR);

    channel.Set("GopStructure", "IP");
    Hardware(system)->Lane(0).isBusy = true;
    expectFailure(TQ_IO_ERROR);

    Hardware(system)->Lane(0).isBusy = false;
    ASSERT_EQ(channel.Activate(), TQ_OK);
    EXPECT_TRUE(channel.WaitFor(kFrame));
}

TEST(TalvoChannels, ALostStreamEndsEvenAnEndlessActivity)
{
    OpenSystem system({"talvo"}, Sim::Clock::Mode::Stepped);
    StreamChannel channel("VID4");
    channel.Set("ActivityLength", -1);
    channel.Set("AcqTimeout_ms", 200);
    Hardware(system)->Faults().noVideo = true;
    ASSERT_EQ(channel.Activate(), TQ_OK);
    ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kEnd) > 0; }));
    EXPECT_EQ(channel.Count(kFailure), 1u);
    EXPECT_EQ(Hardware(system)->StartCount(44), 1u);
}

TEST(TalvoChannels, AStreamTransferThatTheBoardRefusesLeavesNothingBehind)
{
    OpenSystem system({"talvo"}, Sim::Clock::Mode::Stepped);
    {
        StreamChannel channel("VID3");
        channel.Set("VideoCodec", "MPEG1");
        channel.Set("SeqLength_Fr", 1);
        RefuseATransferThenRun(system, channel);
    }
    EXPECT_TRUE(HoldsNoTransfer(system, "/dev/talvo0"));
}

} // namespace
