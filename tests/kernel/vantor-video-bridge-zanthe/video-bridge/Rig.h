#pragma once

#include "protocol/VideoBridgeRequests.h"
#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

using namespace Protocol;
using namespace Protocol::VideoBridge;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

/// One board with its firmware loaded, an open file and an event list, which is also the cluster.
class Rig {
public:
    /// Locks the board for one expression.
    struct BoardAccess {
        Sim::VideoBridge::VideoBridgeBoard* operator->() const { return &board; }
        Sim::VideoBridge::VideoBridgeBoard& board;
        Sim::Board::Access access{board};
    };

    /// The size of the grey pictures of AddSurface.
    static constexpr uint32_t kWidth = 64;
    static constexpr uint32_t kHeight = 4;

    explicit Rig(const std::string& name = "wardel", bool loadsFirmware = true);

    BoardAccess Board() { return {machine.ModelAt<Sim::VideoBridge::VideoBridgeBoard>(0)}; }
    void Advance(Sim::Duration duration) { machine.GetClock().Advance(duration); }
    void SetPictureSize(uint32_t grabber, uint32_t width, uint32_t height);

    static ImageTransferRequest GreyTransfer(int32_t slot, uint32_t buffer);
    /// Adds memory, its buffer and its transfer, under the next surface slot.
    void AddSurfaces(size_t count);
    /// A start of grabber 0 over all surfaces.
    ControlRequest StartRequest(uint32_t frameCount, uint32_t clusterFlags = 0);
    int32_t Control(const ControlRequest& request);
    int32_t Control(Operation operation, uint32_t grabber = 0);

    std::vector<BufferState> States();
    ClusterFetchReply Fetch(ClusterOperation operation, uint32_t reader = 1, uint64_t after = 0);
    int32_t ClusterCall(ClusterOperation operation, int32_t position, uint32_t reader = 1,
                        uint64_t stamp = 0);

    std::deque<Bytes> memory; ///< outlives the file, whose closing ends the DMA
    Testing::SimulatedMachine machine;
    Testing::DeviceClient client;
    uint32_t list;
    Words buffers;
    Words transfers;
    std::optional<uint32_t> fallback;
};
