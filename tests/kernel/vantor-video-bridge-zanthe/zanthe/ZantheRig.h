#pragma once

#include "protocol/AcquisitionRequests.h"
#include "protocol/CodeWords.h"
#include "sim/boards/zanthe/ZantheBoard.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/HeldBoard.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

using namespace Protocol;
using namespace std::chrono_literals;
using testing::ElementsAre;

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

/// One Zanthe board with its bitstream loaded, an open file and an event list.
class ZantheRig {
public:
    using BoardAccess = Testing::HeldBoard<Sim::Zanthe::ZantheBoard>;

    /// The size of the grey pictures of AddSurfaces.
    static constexpr uint32_t kWidth = 64;
    static constexpr uint32_t kHeight = 4;
    static constexpr uint32_t kBufferLocation = 0x404000;

    explicit ZantheRig(const std::string& name = "ebon", bool loadsFirmware = true);

    BoardAccess Board() { return {machine.ModelAt<Sim::Zanthe::ZantheBoard>(0)}; }

    /// Sends the board's bitstream, or throws.
    void LoadFirmware();

    /// Tells camera `camera` its picture, and where it lies in on-board memory.
    void SetPicture(uint32_t camera, uint32_t width = kWidth, uint32_t height = kHeight);
    /// COUNT and GO.
    void Go(uint32_t camera, uint32_t frameCount);

    static CreateTransferRequest GreyTransfer(int32_t slot, uint32_t buffer);
    /// Adds memory, its buffer and its transfer, under the next surface slot.
    void AddSurfaces(size_t count);
    AcquisitionControlRequest StartRequest(uint32_t grabber = 0, uint32_t clusterFlags = 0);
    int32_t Control(const AcquisitionControlRequest& request);
    int32_t Connect(uint32_t grabber, uint32_t connector);
    /// Connects camera 0 to grabber 0, starts it over all surfaces and lets `frameCount` frames come.
    void Run(uint32_t frameCount, uint32_t clusterFlags = 0);

    std::vector<BufferState> States();
    ClusterFetchReply Fetch(ClusterOperation operation, uint32_t reader = 1, uint64_t after = 0);
    int32_t ClusterCall(ClusterOperation operation, int32_t position, uint32_t reader = 1, uint64_t stamp = 0,
                        uint32_t grabber = 0);

    std::deque<Bytes> memory; ///< outlives the file, whose closing ends the DMA
    Testing::SimulatedMachine machine;
    Testing::DeviceClient client;
    uint32_t list;
    Words buffers;
    Words transfers;
    std::optional<uint32_t> fallback;

private:
    std::string name_;
};
