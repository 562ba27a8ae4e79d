#pragma once

#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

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
