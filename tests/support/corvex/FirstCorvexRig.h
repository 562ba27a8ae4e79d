#pragma once

#include "protocol/FirstCorvexRequests.h"
#include "sim/boards/corvex/FirstCorvexBoard.h"
#include "support/corvex/CorvexRig.h"

namespace Testing {

/// The driver name of a first-generation board, or of one of its variants.
std::string FirstCoreOf(const std::string& board);

/// One first-generation Corvex board with its bitstream loaded, an open file and an event list.
class FirstCorvexRig {
public:
    struct BoardAccess {
        Sim::Corvex::FirstCorvexBoard* operator->() const { return &board; }
        Sim::Corvex::FirstCorvexBoard& board;
        Sim::Board::Access access{board};
    };

    explicit FirstCorvexRig(const std::string& board, bool loadsFirmware = true);

    /// Sends the board's bitstream; answers what the core answers.
    int32_t LoadFirmware();
    /// Closes the file, as a process that ends, and opens the board afresh with a new event list.
    void Reopen();

    BoardAccess Board() { return {machine.ModelAt<Sim::Corvex::FirstCorvexBoard>(0)}; }

    /// The camera of a grabber: lines of `lineBytes` bytes in each of `planes` planes.
    void SetCamera(uint32_t grabber, uint32_t lineBytes, uint32_t lines, uint32_t planes = 1,
                   uint32_t count = 1);
    void Go(uint32_t grabber);
    void SendCode(const Words& words);
    /// Direct (false) or host (true) routine; must come before the first transfer.
    void UseHostRoutine(bool host);

    int32_t CreateTransfer(const Protocol::FirstCorvex::ImageProgramRequest& request, uint32_t& index,
                           uint32_t planes = 1);
    uint32_t RequireTransfer(const Protocol::FirstCorvex::ImageProgramRequest& request, uint32_t planes = 1);
    void InitialiseState(uint32_t bufferState);
    uint32_t State(uint32_t bufferState);
    int32_t Start(uint32_t grabber, const Words& transfers, int32_t defaultTransfer = -1);
    std::vector<KernelEvent> EventsUntil(uint32_t last);
    /// The frame that the grabber's camera sent as its frame `frame`.
    Bytes Frame(uint32_t grabber, uint32_t frame = 0);

    std::string board;
    std::string core;
    std::deque<GuardedMemory> memory;
    SimulatedMachine machine;
    DeviceClient client;
    uint32_t list;
};

} // namespace Testing
