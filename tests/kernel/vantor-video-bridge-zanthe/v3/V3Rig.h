#pragma once

#include "protocol/CodeWords.h"
#include "protocol/V3Requests.h"
#include "sim/boards/v3/V3Board.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/HeldBoard.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

using namespace Protocol;
using namespace Protocol::V3;
using namespace std::chrono_literals;
using testing::ElementsAre;

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

/// One V3 board with its firmware, an open file and an event list.
class V3Rig {
public:
    using BoardAccess = Testing::HeldBoard<Sim::V3::V3Board>;

    static constexpr uint32_t kWidth = 640;
    static constexpr uint32_t kHeight = 480;
    static constexpr uint32_t kGuardBytes = 64;

    explicit V3Rig(const std::string& name = "orvane");
    /// A board of a kind that the board table lacks, with the firmware given.
    V3Rig(const Sim::BoardType& type, const Bytes& firmware);

    BoardAccess Board() { return {machine.ModelAt<Sim::V3::V3Board>(0)}; }
    /// Sends code words to the writer of the channel's engine.
    void SendCode(uint32_t channel, const Words& pairs);
    /// Picture size, Y8, and a sequence of `count` frames.
    void Configure(uint32_t channel, uint32_t count, uint32_t width = kWidth, uint32_t height = kHeight);
    void Go(uint32_t channel) { SendCode(channel, {CommandWord(Opcode::Go, channel), 0}); }

    static TransferRequest ImageTransfer(int32_t slot, uint32_t buffer, uint32_t width = kWidth,
                                         uint32_t height = kHeight);
    /// Adds guarded memory, its buffer and its transfer under the next surface slot.
    void AddSurfaces(size_t count, uint32_t width = kWidth, uint32_t height = kHeight);
    int32_t Start(uint32_t channel, uint32_t flags = 0, const Words& transfers = {});
    int32_t Stop(uint32_t channel);
    /// The picture of a surface, without its guards.
    std::span<const uint8_t> Picture(size_t surface) const
    {
        return std::span(memory[surface]).subspan(kGuardBytes, memory[surface].size() - 2 * kGuardBytes);
    }
    bool GuardsIntact(size_t surface) const;

private:
    static Testing::SimulatedMachine& Booted(Testing::SimulatedMachine& machine, const Sim::BoardType& type);

public:
    std::deque<Bytes> memory;
    Testing::SimulatedMachine machine;
    Testing::DeviceClient client;
    uint32_t list;
    Words buffers;
    Words transfers;
    std::optional<uint32_t> fallback;
};
