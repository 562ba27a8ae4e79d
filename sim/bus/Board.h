#pragma once

#include "sim/Failure.h"
#include "sim/Faults.h"
#include "sim/bus/PciFunction.h"
#include "sim/os/Clock.h"

#include <memory>
#include <span>

namespace Sim {

class Machine;

/// Where a board is plugged in.
struct BoardSlot {
    Machine& machine;
    std::string name;
    uint32_t busNumber;    ///< each board has a bus of its own
    uint32_t serialNumber; ///< of its own in the machine; the same for the same boards in every run
};

/// Base of the board models.
///
/// Register hooks, events and the interrupt source all run with the board locked, so a model needs no
/// lock of its own. A test that looks into a model holds an Access meanwhile.
class Board {
public:
    /// Locks the board, and brings its interrupt lines up to date on leaving. May be nested.
    class Access {
    public:
        explicit Access(Board& board);
        ~Access();

    private:
        Board& board_;
        std::lock_guard<std::recursive_mutex> lock_;
    };

    explicit Board(const BoardSlot& slot) : slot_(slot) {}
    virtual ~Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    const std::string& Name() const { return slot_.name; }
    uint32_t BusNumber() const { return slot_.busNumber; }
    uint32_t SerialNumber() const { return slot_.serialNumber; }
    Machine& GetMachine() const { return slot_.machine; }
    BoardFaults& Faults() { return faults_; }

    /// Call from the constructor. The core meets the functions in this order.
    PciFunction& AddFunction(const PciIdentity& identity) { return functions_.emplace_back(*this, identity); }
    std::deque<PciFunction>& Functions() { return functions_; }

    Time Now() const;
    /// Runs `event` on the clock's thread. Even with no delay that comes after the current access, and
    /// after the interrupt and deferred routines that are due.
    void After(Duration delay, std::function<void()> event);

    /// Outside a live mapping these fail the machine and answer false (or all ones).
    bool DmaWrite(uint64_t busAddress, std::span<const uint8_t> data);
    bool DmaRead(uint64_t busAddress, std::span<uint8_t> data);
    /// An aligned word moves atomically, so a core may patch it meanwhile with an atomic store.
    bool DmaWriteWord(uint64_t busAddress, uint32_t word);
    uint32_t DmaReadWord(uint64_t busAddress);

private:
    BoardSlot slot_;
    BoardFaults faults_;
    std::recursive_mutex mutex_;
    std::deque<PciFunction> functions_;
};

/// An event of a board that can be called off or repeated. Use it with the board locked.
class BoardTimer {
public:
    BoardTimer(Board& board, std::function<void()> event) : board_(board), event_(std::move(event)) {}
    BoardTimer(const BoardTimer&) = delete;
    BoardTimer& operator=(const BoardTimer&) = delete;

    /// Both replace what was pending.
    void Start(Duration delay) { StartPeriodic(delay, Duration::zero()); }
    void StartPeriodic(Duration firstDelay, Duration period);
    void Stop();
    bool IsRunning() const { return pending_.has_value(); }

private:
    void Fire(uint64_t start, Duration period);

    Board& board_;
    std::function<void()> event_;
    std::optional<Clock::EventId> pending_;
    uint64_t startCount_ = 0;
};

/// A kind of board: one row of the board table.
struct BoardType {
    std::string name;
    std::string description;
    std::string core; ///< the driver name
    std::function<std::unique_ptr<Board>(const BoardSlot&)> create;
    /// The device node is this name and the minor. Empty: the name that the core registers.
    std::string nodeName = {};
    /// All boards of the core share one node: the name that it registers, in lower case.
    bool sharesNode = false;
};

} // namespace Sim
