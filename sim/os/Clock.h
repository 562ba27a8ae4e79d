#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Sim {

using Duration = std::chrono::nanoseconds;
/// Counted from the start of the machine.
using Time = std::chrono::nanoseconds;

/// Simulated time, and the one thread on which hardware events, timers, interrupt routines and
/// deferred routines run. What an event sets off has run to its end before the next event starts, so
/// a core keeps up with its board however loaded the host is.
///
/// Time jumps only while every thread inside a core is blocked, and one of them needs it to.
class Clock {
public:
    enum class Mode {
        /// Time moves for Advance, and for the sleeps and waits of requests, except those that only
        /// listen for events.
        Stepped,
        /// Listening moves it too: waiting for an event plays the machine up to that event.
        Jumping,
        /// Follows the host's clock. Sleeps are skipped while no video is flowing.
        RealTime,
    };

    /// Why a thread is inside a core.
    enum class Role { Request, Listener, Removal, KernelThread };

    /// Marks the calling thread as being inside a core, and so holds back jumps while it runs.
    class Activity {
    public:
        Activity(Clock& clock, Role role);
        ~Activity();
        Activity(const Activity&) = delete;
        Activity& operator=(const Activity&) = delete;

    private:
        Clock& clock_;
        std::optional<Role> outerRole_;
    };

    using Task = std::function<void()>;
    /// When an event is due, and its place among those due at the same time.
    using EventId = std::pair<Time, uint64_t>;

    explicit Clock(Mode mode);
    ~Clock();

    /// Stands still while an event, and all that it sets off, is running.
    Time Now() const { return now_.load(std::memory_order_relaxed); }
    void SetMode(Mode mode);

    /// Plays `duration` and returns when the machine has come to rest.
    void Advance(Duration duration);
    /// Advances in steps until `condition` holds; false when it still does not after `limit`.
    [[nodiscard]] bool AdvanceUntil(const std::function<bool()>& condition,
                                    Duration limit = std::chrono::seconds(60),
                                    Duration step = std::chrono::milliseconds(1));
    /// Returns when nothing is left to do at the present time.
    void Settle();
    /// Ends every interruptible wait, as a signal to the process would.
    void InterruptWaits();

    EventId At(Time time, Task task);
    EventId After(Duration delay, Task task) { return At(Now() + delay, std::move(task)); }
    /// Does not wait for an event that has started.
    void Cancel(EventId event);
    /// Runs `task` ahead of every event: for interrupt and deferred routines.
    void Post(Task task);

    /// Tells the clock that video is flowing, which rules out skipping in real time for a moment.
    void KeepPace();
    /// Drops all that is pending and ends the thread.
    void Stop();
    bool IsClockThread() const { return std::this_thread::get_id() == threadId_; }
    static std::optional<Role> RoleOfThisThread();
    /// How many threads wait inside a core for an event, as a library's listening threads do once they
    /// have handled every event so far. For tests that let the library catch up before time moves on.
    size_t ListenersWaiting();
    /// The processor time that the clock's thread has used so far: the boards' own work for each field or
    /// frame, and the interrupt and deferred routines that it runs. Zero once the thread has ended.
    std::chrono::nanoseconds ThreadCpuTime();
    /// Starts a kernel thread, which counts as running from this call on.
    std::thread StartThread(Task task);

    // Blocking, for the OS layer's locks and events. Their state is guarded by Lock().

    struct Waiter;
    using WaitQueue = std::list<Waiter*>;
    enum class WaitResult { Woken, TimedOut, Interrupted };

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
    WaitResult Wait(std::unique_lock<std::mutex>& lock, WaitQueue& queue, std::optional<Duration> timeout,
                    bool interruptible = false);
    /// Call with the lock held. False when nobody waits.
    bool WakeOne(WaitQueue& queue);
    void Sleep(Duration duration);

private:
    using HostClock = std::chrono::steady_clock;

    struct Event {
        Task task;
        Waiter* timesOut = nullptr;
    };

    void Run();
    bool RunNextTask(std::unique_lock<std::mutex>& lock);
    void AwaitNextEvent(std::unique_lock<std::mutex>& lock);
    bool MayJump() const;
    bool HasWorkNow() const;
    Time HostTime() const;
    void FollowHost();
    EventId Insert(Time time, Event event);
    void Wake(Waiter& waiter, WaitResult result);
    void ThreadRuns();
    void ThreadRests();

    std::mutex mutex_;
    std::condition_variable workChanged_;
    std::condition_variable cameToRest_;
    Mode mode_;
    std::atomic<Time> now_{};
    std::atomic<Time> keepPaceUntil_{};
    HostClock::time_point hostOrigin_ = HostClock::now(); ///< when, on the host, the time was 0
    std::deque<Task> posted_;
    std::map<EventId, Event> events_;
    uint64_t eventCount_ = 0;
    std::list<Waiter*> waiters_;
    int runningThreads_ = 0;
    int settlingThreads_ = 0;
    bool isRunningTask_ = false;
    bool isStopping_ = false;
    std::thread thread_;
    std::thread::id threadId_;
};

} // namespace Sim
