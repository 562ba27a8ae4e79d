#pragma once

#include "sim/bus/Board.h"
#include "sim/bus/DmaSpace.h"
#include "sim/bus/PciBus.h"
#include "sim/os/DeferredHold.h"
#include "sim/os/KernelLog.h"
#include "sim/os/Ledger.h"
#include "sim/os/Module.h"

namespace Sim {

/// A computer with frame grabbers in it, and the kernel cores that drive them, inside this process.
/// The OS layer is a set of plain functions, so a process has one machine at a time.
///
/// Plug boards in, boot, then open device nodes. Plugging, booting and shutting down are for one
/// thread; the rest is for any.
class Machine {
public:
    explicit Machine(Clock::Mode mode);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static bool Exists();
    static Machine& Current();

    /// Throws when the board table has no such name.
    Board& Plug(std::string_view boardName);
    Board& Plug(const BoardType& type);
    /// Loads the cores and offers them each function that they have not yet seen. Answers what
    /// tq_add_device answered for each, or the result of a failed tq_init_module.
    std::vector<int32_t> Boot();
    /// Takes the board from its core; its files must be closed. Answers tq_remove_device's last result.
    int32_t Remove(Board& board);
    /// Removes the boards and unloads the cores. Whatever they leave behind is a failure.
    void Shutdown();

    /// In the order of plugging.
    Board& BoardAt(size_t index) { return *boards_.at(index).board; }
    /// Loads and initialises the core at the first call. Throws when it has not been built.
    Module& Core(const std::string& driverName);
    /// Opens a path such as "/dev/wardel0"; -2 when there is no such node.
    OpenResult Open(const std::string& path);
    /// Empty when there is no such entry.
    std::optional<std::string> ReadProc(const std::string& entry);

    std::string KernelLog() const;
    /// The failures since the last call, which no longer count afterwards.
    std::vector<std::string> TakeFailures();
    /// Is called, on the failing thread, for each failure from now on. Set it before booting.
    void OnFailure(std::function<void(const std::string&)> handler) { onFailure_ = std::move(handler); }

    Clock& GetClock() { return clock_; }
    MachineFaults& Faults() { return faults_; }
    DmaSpace& Dma() { return dma_; }
    PciBus& Bus() { return bus_; }
    Ledger& Resources() { return ledger_; }
    /// Lets a test stop a DPC at a point of the OS layer.
    DeferredHold& Hold() { return hold_; }

    // For the OS layer.
    void RecordFailure(const std::string& text);
    void AppendToKernelLog(std::string_view text);
    void StartKernelThread(Clock::Task routine);
    int32_t NewMajor() { return nextMajor_++; }
    std::atomic<uint64_t>& LastTick() { return lastTick_; }
    std::chrono::system_clock::time_point StartTime() const { return startTime_; }

private:
    struct PluggedBoard {
        BoardType type;
        std::unique_ptr<Board> board;
        bool wasOffered = false;
        std::vector<PciFunction*> accepted = {};
    };
    struct Node {
        Module* module;
        int32_t minor;
    };

    uint32_t NextSerialNumber(const std::string& boardName) const;
    int32_t Offer(PluggedBoard& plugged, PciFunction& function);
    void CreateNode(const BoardType& type, Module& module, int32_t minor);
    void EndKernelThreads();
    void ReportLeaks();

    Clock clock_;
    MachineFaults faults_;
    Ledger ledger_;
    DeferredHold hold_;
    DmaSpace dma_{faults_};
    PciBus bus_{clock_};
    std::deque<PluggedBoard> boards_;
    std::map<std::string, Module> modules_;
    std::map<std::string, int32_t> initResults_;
    std::map<std::string, Node> nodes_;
    int32_t nextMajor_ = 240;
    std::atomic<uint64_t> lastTick_ = 0;
    std::chrono::system_clock::time_point startTime_ = std::chrono::system_clock::now();
    std::function<void(const std::string&)> onFailure_;
    std::atomic<int> liveKernelThreads_ = 0;
    Sim::KernelLog kernelLog_;

    mutable std::mutex mutex_; ///< guards the members below
    std::vector<std::thread> kernelThreads_;
    std::vector<std::string> failures_;
};

} // namespace Sim
