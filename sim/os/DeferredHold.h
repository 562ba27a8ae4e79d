#pragma once

#include <chrono>
#include <condition_variable>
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
    };

    ~DeferredHold() { Release(); }

    /// The next DPC that reaches `point` waits there. Any thread.
    void Arm(Point point);
    /// Waits, in host time, until a DPC is held. False after `patience`, and the hold is disarmed.
    [[nodiscard]] bool AwaitHeld(std::chrono::milliseconds patience = std::chrono::seconds(10));
    /// Lets the held DPC go on, or disarms a hold that has caught none.
    void Release();

    /// For the OS layer, on the clock's thread, in a DPC.
    void Reach(Point point);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Point> armed_;
    bool isHolding_ = false;
};

} // namespace Sim
