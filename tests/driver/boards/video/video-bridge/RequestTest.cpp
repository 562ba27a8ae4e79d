// The bytes that the library sends, and what it does when a request is refused or a model is flawed.
#include "Bench.h"
#include "protocol/VideoBridgeRequests.h"
#include "sim/MachineRoot.h"
#include "support/BuildPaths.h"
#include "support/driver/RecordingHost.h"

namespace {

class VideoBridgeRequests : public testing::Test {
protected:
    VideoBridgeRequests()
    {
        Sim::PrepareRoot(root.Path());
        host.Answer(IOCTL_TQ_GET_PCI_IDS, {0x1A6E, Protocol::VideoBridge::kTalvo, 0, 0, 0});
        Require(TqOpenDriver(nullptr), "TqOpenDriver");
    }
    ~VideoBridgeRequests() override { TqCloseDriver(); }

    /// The host ends no activity, so a stop must not wait for it.
    static void SetShortTimeout(const ApiObject& channel) { channel.Set("AcqTimeout_ms", 5); }

    PrivateRoot root;
    RecordingHost host{{"/dev/talvo0"}};
};

TEST_F(VideoBridgeRequests, AStreamStartsWithTheGrabberAndThenTheProgramInTwoRequests)
{
    RecordingChannel channel(0, "VID3", "NTSC.cam");
    SetShortTimeout(channel);
    channel.Set("BridgeMode", 1);
    channel.Set("SurfaceCount", 2);
    host.On(IOCTL_TQ_WRITE_COMMAND_LINES, [this](const RecordedRequest&, std::span<uint8_t>) {
        EXPECT_EQ(host.Requests(IOCTL_TQ_ACQUISITION_CONTROL).size(), 1u);
        return 0;
    });
    ASSERT_EQ(channel.Activate(), TQ_OK);

    const auto transfers = host.Requests(IOCTL_TQ_CREATE_BRIDGE_TRANSFER);
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_THAT(transfers[1].InputWords(), ElementsAre(32768, 2048, 1, 1, 1));
    EXPECT_THAT(transfers[2].InputWords(), ElementsAre(32768, 2048, ~0u, 1, 0));
    EXPECT_THAT(host.Requests(IOCTL_TQ_POST_EVENT).at(0).InputWords(), ElementsAre(0, 11, 3, 40, 40));
    const auto any = testing::_;
    // Word 5 is the channel's index, the low half of its handle.
    EXPECT_THAT(host.Requests(IOCTL_TQ_ACQUISITION_CONTROL).at(0).InputWords(),
                ElementsAre(0, 40, 1, 0, any, channel.Handle() & 0xFFFF, 0x32, 5, 0, 0, 2, ~0u, 0, any, any));

    const auto lines = host.Requests(IOCTL_TQ_WRITE_COMMAND_LINES);
    ASSERT_EQ(lines.size(), 2u);
    for (const RecordedRequest& request : lines)
        EXPECT_THAT(request.InputWords(), ElementsAre(2));
    EXPECT_GT(lines[0].output.size(), 64u * 200);
    EXPECT_EQ(lines[1].output.size(), 64u);
    EXPECT_EQ(lines[1].OutputWords().at(0), 0x8000u);
}

TEST_F(VideoBridgeRequests, AStopThatTheBoardRefusesOrIgnoresStillEndsTheActivity)
{
    SmallChannel channel("VID1");
    SetShortTimeout(channel);
    for (const bool isRefused : {true, false, true}) {
        host.On(IOCTL_TQ_ACQUISITION_CONTROL, nullptr);
        ASSERT_EQ(channel.Activate(), TQ_OK);
        EXPECT_EQ(host.Requests(IOCTL_TQ_ACQUISITION_CONTROL).back().InputWords().at(0), 0u) << "a start";
        if (isRefused)
            host.Refuse(IOCTL_TQ_ACQUISITION_CONTROL);
        channel.Set("ChannelState", "IDLE");
        ASSERT_TRUE(channel.WaitFor(kEnd));
    }
    EXPECT_EQ(channel.Activate(), TQ_IO_ERROR);
    EXPECT_EQ(channel.Int("GrabberIx"), -1);
}

TEST_F(VideoBridgeRequests, AFlawedModelIsRefusedWhereTheFlawMatters)
{
    // Models in the current folder come first.
    std::filesystem::current_path(BuildDirectory() / "tests/flawed-video-bridge-models");
    TqHandle wardel = 0;
    EXPECT_EQ(TqCreateNm("PELLIAN_WARDEL", &wardel), TQ_INTERNAL_ERROR);

    SmallChannel channel("VID1");
    std::filesystem::current_path(BuildDirectory());
    SetShortTimeout(channel);
    channel.Set("BridgeMode", 1);
    EXPECT_EQ(channel.Activate(), TQ_INTERNAL_ERROR);
    channel.Set("BridgeMode", 0);
    EXPECT_EQ(channel.Activate(), TQ_OK);
}

} // namespace
