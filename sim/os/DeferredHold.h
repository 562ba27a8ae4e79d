#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace Sim {

/// Stops a DPC at a point inside the OS layer until the test lets it go, so that the test can run
/// requests meanwhile in the order it chooses, as a busy processor may delay a DPC on a real machine.
/// The clock's thread waits there, so nothing else that the clock runs moves until the release: requests
/// that need no interrupt go on, but whatever settles or advances the clock waits for the release. One
/// routine is held at a time.
class DeferredHold {
public:
    enum class Point {
        /// A DPC asks for a spin lock, before it has it.
        SpinLock,
        /// An interrupt routine has written the register at the offset given, in any board's window.
        RegisterWritten,
    };

    ~DeferredHold() { Release(); }

    /// The next routine that reaches `point` waits there. Any thread.
    void Arm(Point point, uint32_t registerOffset = 0);
    bool IsArmed() const { return isArmed_.load(std::memory_order_relaxed); }
    /// Waits, in host time, until a routine is held. False after `patience`, and the hold is disarmed.
    [[nodiscard]] bool AwaitHeld(std::chrono::milliseconds patience = std::chrono::seconds(10));
    /// Waits, in host time, until a thread that wants to run apart from interrupt routines waits for the
    /// held one. False after `patience`.
    [[nodiscard]] bool AwaitExcludedThread(std::chrono::milliseconds patience = std::chrono::seconds(10));
    /// Lets the held routine go on, or disarms a hold that has caught none.
    void Release();

    // For the OS layer: on the clock's thread, in a DPC or an interrupt routine; and for a thread that
    // has to wait for the interrupt routines of a line.
    void Reach(Point point, uint32_t registerOffset = 0);
    void NoteExcludedThread();

private:
    struct Place {
        Point point;
        uint32_t registerOffset;
        bool operator==(const Place&) const = default;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Place> armed_;
    std::atomic<bool> isArmed_ = false;
    bool isHolding_ = false;
    int excludedThreads_ = 0;
};

} // namespace Sim
