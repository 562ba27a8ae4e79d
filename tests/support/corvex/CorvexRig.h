#pragma once

#include "protocol/CodeWords.h"
#include "protocol/CorvexRequests.h"
#include "sim/boards/corvex/CorvexBoard.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace Testing {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

/// The core and its node of a board design.
struct CorvexDesign {
    std::string board; ///< in the board table, and the name of the firmware file
    std::string driver;
};
const CorvexDesign& DesignOf(const std::string& board);

/// Memory of the test process with guard bytes on both sides, locked as one DMA buffer.
struct GuardedMemory {
    static constexpr size_t kGuardBytes = 64;
    static constexpr uint8_t kGuard = 0x5A;

    explicit GuardedMemory(size_t sizeBytes) : bytes(sizeBytes + 2 * kGuardBytes, kGuard) {}
    uint8_t* Data() { return bytes.data() + kGuardBytes; }
    size_t Size() const { return bytes.size() - 2 * kGuardBytes; }
    std::span<const uint8_t> Image() const { return std::span(bytes).subspan(kGuardBytes, Size()); }
    bool GuardsIntact() const;

    Bytes bytes;
};

/// Sends an acquisition request with its transfers after it, padded to the least that the core reads.
int32_t SendAcquisitionRequest(DeviceClient& client, const Protocol::Corvex::AcquisitionRequest& request,
                               const Words& transfers);
/// The events of a list up to the first that carries `last`, or until none comes.
std::vector<KernelEvent> EventsUntil(DeviceClient& client, uint32_t list, uint32_t last);

/// One Corvex board with its firmware, an open file and an event list, driven as a process would
/// drive it: code words for the camera, transfers for the surfaces, and the acquisition requests.
class CorvexRig {
public:
    struct BoardAccess {
        Sim::Corvex::CorvexBoard* operator->() const { return &board; }
        Sim::Corvex::CorvexBoard& board;
        Sim::Board::Access access{board};
    };

    explicit CorvexRig(const std::string& board, bool loadsFirmware = true);

    /// Sends the board's firmware file; answers what the core answers.
    int32_t LoadFirmware();
    /// Closes the file, as a process that ends, and opens the board afresh with a new event list.
    void Reopen();

    BoardAccess Board(size_t index = 0) { return {machine.ModelAt<Sim::Corvex::CorvexBoard>(index)}; }
    std::string NodeName(uint32_t index = 0) const { return "/dev/" + design.driver + std::to_string(index); }

    /// Width in bytes of each plane's lines.
    void SetCamera(uint32_t grabber, uint32_t width, uint32_t height, uint32_t planes = 1, uint32_t count = 1,
                   uint32_t periodUs = 20000);
    void Go(uint32_t grabber);
    void SendCode(const Words& pairs);

    /// A transfer request for a whole image of the camera's size into the given buffers, line by line.
    static Protocol::Corvex::TransferRequest WholeImage(int32_t bufferState, uint32_t grabber,
                                                        uint32_t lineBytes, uint32_t lines,
                                                        const Words& buffers);
    int32_t CreateTransfer(const Protocol::Corvex::TransferRequest& request, uint32_t& index);
    uint32_t RequireTransfer(const Protocol::Corvex::TransferRequest& request);
    /// Locks a guarded buffer for a whole image of grabber 0, initialises the buffer state and answers the
    /// index of a transfer into the buffer.
    uint32_t AddSurface(uint32_t bufferState, uint32_t lineBytes, uint32_t lines);
    void InitialiseState(uint32_t bufferState);
    uint32_t State(uint32_t bufferState);

    /// Connects the grabber to its line and starts it over the transfers.
    int32_t Start(uint32_t grabber, const Words& transfers, int32_t defaultTransfer = -1,
                  uint32_t modeFlags = 0, int32_t timeoutMs = -1, int32_t queueDepth = 8,
                  uint32_t startPosition = 0);
    int32_t Control(Protocol::Corvex::Acquisition operation, uint32_t grabber, uint32_t line = 0);

    /// The signals of the next events, until `last` or until none comes.
    std::vector<KernelEvent> EventsUntil(uint32_t last);

    CorvexDesign design;
    std::deque<GuardedMemory> memory; ///< outlives the file, whose closing ends the DMA
    SimulatedMachine machine;
    DeviceClient client;
    uint32_t list;
};

/// Where each line of a frame of `lines` lines lands in the buffer, by line order.
std::vector<uint32_t> StoredLineOrder(uint32_t lines, Protocol::Corvex::LineOrder order, bool bottomUp);

} // namespace Testing
