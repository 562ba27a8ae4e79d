#pragma once

#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "support/Wait.h"
#include "support/sim/DeviceClient.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <future>

using namespace Testing;
using Sim::VideoBridge::VideoBridgeBoard;
using testing::ElementsAre;

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kFailure = TQ_SIG_ACQUISITION_FAILURE;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

/// The model of the machine's first board, locked for one expression.
class Hardware {
public:
    explicit Hardware(SimulatedMachine& machine)
        : board_(machine.ModelAt<VideoBridgeBoard>(0)), access_(board_)
    {
    }
    explicit Hardware(OpenSystem& system) : Hardware(system.Machine()) {}

    VideoBridgeBoard* operator->() const { return &board_; }

private:
    VideoBridgeBoard& board_;
    Sim::Board::Access access_;
};

/// A channel of the first board with a small picture, which is quick to set up.
struct SmallChannel : RecordingChannel {
    explicit SmallChannel(const std::string& connector, const std::string& camFile = "PAL.cam")
        : RecordingChannel(0, connector, camFile)
    {
        Set("ImageSizeX", 100);
        Set("ImageSizeY", 32);
    }
};

/// Lets the board take no write to its memory while `channel` is made ACTIVE, so that the first transfer
/// fails, then runs the channel until a frame comes and frees it. `system` has a stepped clock.
inline void RefuseATransferThenRun(OpenSystem& system, RecordingChannel& channel)
{
    Hardware(system)->Faults().stuckReadyBit = true;
    auto activation =
        std::async(std::launch::async, [&] { return channel.TrySet("ChannelState", "ACTIVE"); });
    ASSERT_TRUE(system.PlayUntil(
        [&] { return activation.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(activation.get(), TQ_IO_ERROR);
    Hardware(system)->Faults().stuckReadyBit = false;

    ASSERT_EQ(channel.Activate(), TQ_OK);
    ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(kFrame) > 0; }));
    channel.Set("AcqTimeout_ms", 1); // the clock stands still, so no frame in progress would end
    channel.Set("ChannelState", "FREE");
}

/// Whether the first `count` transfer indexes of the board are free; a listed one is deleted.
inline testing::AssertionResult HoldsNoTransfer(OpenSystem& system, const std::string& device)
{
    DeviceClient probe(system.Machine(), device);
    for (uint32_t index = 0; index < 16; ++index) {
        if (probe.Request(IOCTL_TQ_DELETE_TRANSFER, index) == 0)
            return testing::AssertionFailure() << "transfer " << index << " is listed";
    }
    return testing::AssertionSuccess();
}
