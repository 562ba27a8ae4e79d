#include "Bench.h"

using namespace Sim::VideoBridge;
using Sim::PixelFormat;

namespace {

TEST(WardelChannels, DeliverEveryColourFormat)
{
    const std::pair<const char*, PixelFormat> formats[] = {{"Y8", PixelFormat::Y8},
                                                           {"RGB15", PixelFormat::Rgb15},
                                                           {"RGB16", PixelFormat::Rgb16},
                                                           {"RGB32", PixelFormat::Bgr32},
                                                           {"ARGB32", PixelFormat::Bgr32},
                                                           {"YUV422", PixelFormat::Yuv422},
                                                           {"RGB24", PixelFormat::Bgr24},
                                                           {"YUV422PL", PixelFormat::PlanarYuv},
                                                           {"YUV420PL", PixelFormat::PlanarYuv}};
    OpenSystem system({"wardel"});
    SmallChannel channel("VID16");
    channel.Set("SeqLength_Fr", 1);
    for (const auto& [name, pixels] : formats) {
        channel.Set("ColorFormat", name);
        channel.Run();
        EXPECT_TRUE(ShowsTestCard(channel.Frames().at(0), {pixels}, 15)) << name;
    }
    EXPECT_EQ(channel.Frames().at(0).planes.at(2).bytes.size(), 56u * 16);
}

TEST(WardelChannels, AnInputServesTwoChannelsThatAgree)
{
    OpenSystem system({"wardel"});
    SmallChannel first("VID2"), second("VID2"), third("VID2");
    ASSERT_EQ(first.Activate(), TQ_OK);

    second.Set("Standard", "NTSC");
    EXPECT_EQ(second.Activate(), TQ_IN_USE);
    second.Set("Standard", "PAL");
    second.Set("ImageSizeX", 128);
    EXPECT_EQ(second.Activate(), TQ_IN_USE);
    second.Set("ImageSizeX", 100);
    ASSERT_EQ(second.Activate(), TQ_OK);
    EXPECT_EQ(first.Int("GrabberIx"), 4);
    EXPECT_EQ(second.Int("GrabberIx"), 20);
    EXPECT_EQ(third.Activate(), TQ_IN_USE);
    EXPECT_EQ(third.Text("ChannelState"), "IDLE");

    first.Set("ChannelState", "IDLE");
    ASSERT_EQ(third.Activate(), TQ_OK);
    EXPECT_EQ(third.Int("GrabberIx"), 4);
    for (const SmallChannel* channel : {&second, &third}) {
        ASSERT_TRUE(channel->WaitFor(kFrame));
        EXPECT_TRUE(ShowsTestCard(channel->Frames().at(0), {PixelFormat::Bgr24}, 1));
    }
}

TEST(WardelChannels, AnalogSettingsReachTheDecoderAndTheOtherChannel)
{
    OpenSystem system({"wardel"});
    const ApiObject board = system.Board();
    const auto decoder = [&](DecoderRegister number) {
        return Hardware(system)->Buses().decoders[4][number];
    };
    SmallChannel first("VID2"), second("VID2");

    first.Set("Gain", 120);
    first.Set("ColorGainTrimV", -5);
    EXPECT_EQ(decoder(kGain), 100u) << "an idle channel keeps its settings to itself";
    ASSERT_EQ(first.Activate(), TQ_OK);
    EXPECT_THAT((std::array{decoder(kGain), decoder(kGainU), decoder(kGainV)}), ElementsAre(120, 100, 95));
    EXPECT_EQ(board.Int("GrabberGain:20"), 120);

    ASSERT_EQ(second.Activate(), TQ_OK);
    first.Set("Gain", 150);
    EXPECT_EQ(second.Int("Gain"), 150);
    EXPECT_EQ(board.Int("GrabberGain:20"), 120) << "that grabber has a channel of its own now";
    second.Set("Gain", 60);
    EXPECT_EQ(first.Int("ActualGain"), 60);
    EXPECT_EQ(decoder(kGain), 60u);
}

TEST(WardelChannels, AnActivityIsActivityLengthSequences)
{
    OpenSystem system({"wardel"});
    SmallChannel channel("VID1");
    channel.Set("SurfaceCount", 8);
    channel.Set("SeqLength_Fr", 2);
    channel.Set("ActivityLength", 3);
    channel.Run();
    EXPECT_EQ(Hardware(system)->StartCount(0), 3u);
    EXPECT_EQ(channel.Count(kFrame), 6u);
    EXPECT_EQ(channel.Count(kEnd), 1u);

    channel.Set("ActivityLength", -1);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    EXPECT_TRUE(WaitUntil([&] { return Hardware(system)->StartCount(0) > 3 + 4; }));
    channel.Set("ChannelState", "IDLE");
    EXPECT_TRUE(channel.WaitFor(kEnd));
}

// As within a sequence, a frame that finds every surface kept is lost, and the next one that finds a
// surface freed fills it.
TEST(WardelChannels, ASequenceThatFindsNoSurfaceLosesItsFrameAndTheActivityGoesOn)
{
    OpenSystem system({"wardel"});
    SmallChannel channel("VID1");
    channel.Set("ClusterMode", "MANUAL");
    channel.Set("SurfaceCount", 2);
    channel.Set("SeqLength_Fr", 1);
    channel.Set("ActivityLength", -1);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    ASSERT_TRUE(channel.WaitFor(TQ_SIG_END_ACQUISITION_SEQUENCE, 4));
    EXPECT_EQ(channel.Count(kFrame), 2u);

    ApiObject(channel.Frames().at(0).surface).Set("SurfaceState", "FREE");
    ASSERT_TRUE(channel.WaitFor(kFrame, 3));
    channel.Set("ChannelState", "IDLE");
    ASSERT_TRUE(channel.WaitFor(kEnd));
    EXPECT_EQ(channel.Count(kFailure), 0u);
}

TEST(WardelChannels, LostVideoIsFatalAndADamagedFrameIsNot)
{
    OpenSystem system({"wardel"}, Sim::Clock::Mode::Stepped);
    SmallChannel channel("VID1");
    const auto fail = [&](const std::function<void()>& cause) {
        ASSERT_EQ(channel.Activate(), TQ_OK);
        cause();
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kEnd) > 0; }));
        EXPECT_THAT(channel.Signals(), ElementsAre(TQ_SIG_START_ACQUISITION_SEQUENCE, kFailure, kEnd));
    };
    channel.Set("AcqTimeout_ms", 200);
    fail([&] { Hardware(system)->DamageFrame(0); });
    fail([&] { Hardware(system)->Faults().noVideo = true; });

    Hardware(system)->Faults().noVideo = false;
    EXPECT_EQ(channel.Activate(), TQ_FATAL_ERROR);
    EXPECT_EQ(SmallChannel("VID1").Activate(), TQ_OK);
}

TEST(WardelChannels, ALowFrameRateLengthensTheTimeOutUnlessThereIsNone)
{
    OpenSystem system({"wardel"}, Sim::Clock::Mode::Stepped);
    SmallChannel channel("VID1");
    channel.Set("SeqLength_Fr", 2);
    channel.Set("NextTrigMode", "PERIODIC");
    channel.Set("TargetFrameRate_Hz", 2);
    channel.Set("AcqTimeout_ms", 100);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kEnd) > 0; }));
    EXPECT_EQ(channel.Count(kFrame), 2u);

    channel.Set("AcqTimeout_ms", -1);
    Hardware(system)->Faults().noVideo = true;
    ASSERT_EQ(channel.Activate(), TQ_OK);
    system.Machine().GetClock().Advance(std::chrono::seconds(60));
    EXPECT_FALSE(Hardware(system)->GrabberAt(0).IsStopped());
}

TEST(WardelChannels, ATransferThatTheBoardRefusesLeavesNothingBehind)
{
    OpenSystem system({"wardel"}, Sim::Clock::Mode::Stepped);
    {
        SmallChannel channel("VID1");
        RefuseATransferThenRun(system, channel);
    }
    EXPECT_TRUE(HoldsNoTransfer(system, "/dev/wardel0"));
}

} // namespace
