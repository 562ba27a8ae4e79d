#pragma once

#include "sim/os/Clock.h"

#include <memory>

namespace Sim {

/// A routine that runs on the clock's thread when asked: the body of a DPC and of a timer. Pending
/// runs keep the object alive, so its owner may let go at any time after Cancel.
class DeferredRoutine : public std::enable_shared_from_this<DeferredRoutine> {
public:
    DeferredRoutine(Clock& clock, Clock::Task routine) : clock_(clock), routine_(std::move(routine)) {}

    /// Asks for a run as soon as possible. False when one is pending already.
    bool Queue();
    /// Asks for a run after `delay`, in place of a pending one.
    void Arm(Duration delay);
    void Cancel();
    /// Also waits for a run in progress, unless that is the caller.
    void CancelAndWait();

private:
    Clock::Task NewRun();
    void Run(uint64_t request);
    void Withdraw();

    Clock& clock_;
    Clock::Task routine_;
    std::mutex mutex_;
    std::condition_variable finished_;
    uint64_t requestCount_ = 0;
    bool isPending_ = false;
    bool isRunning_ = false;
    std::optional<Clock::EventId> event_;
};

} // namespace Sim
