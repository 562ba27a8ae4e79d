#pragma once

#include "Os.h"
#include "sim/os/Clock.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace Sim {

/// A level-triggered line: while it is raised its routines run, again and again, on the clock's thread.
class InterruptLine {
public:
    InterruptLine(Clock& clock, uint32_t number) : clock_(clock), number_(number) {}

    uint32_t Number() const { return number_; }
    /// Never runs a routine inside the call.
    void SetLevel(bool isRaised);

    void Connect(OsInterruptHandler* handler);
    /// Waits for a running routine.
    void Disconnect(OsInterruptHandler* handler);
    std::unique_lock<std::recursive_mutex> ExcludeRoutines() { return std::unique_lock(routineMutex_); }
    /// Does not own the lock while a routine runs on another thread.
    std::unique_lock<std::recursive_mutex> TryExcludeRoutines()
    {
        return std::unique_lock(routineMutex_, std::try_to_lock);
    }
    /// Whether this thread runs an interrupt routine now.
    static bool IsInRoutine();
    /// When, on the host's steady clock, the line last went up: for measuring what follows an interrupt.
    std::chrono::steady_clock::time_point LastRaised() const { return lastRaised_.load(); }

private:
    void RequestService();
    void Serve();

    Clock& clock_;
    uint32_t number_;
    std::atomic<bool> isRaised_ = false;
    std::atomic<std::chrono::steady_clock::time_point> lastRaised_{};
    std::atomic<bool> isServiceRequested_ = false;
    std::atomic<int> roundsWhileRaised_ = 0;
    std::recursive_mutex routineMutex_;
    std::vector<OsInterruptHandler*> handlers_;
};

} // namespace Sim
