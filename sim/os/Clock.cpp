#include "sim/os/Clock.h"

#include <pthread.h>
#include <time.h>
#include <algorithm>
#include <utility>

namespace Sim {
namespace {

using namespace std::chrono_literals;

/// When the host cannot keep up, simulated time slips instead of delivering frames in a burst.
constexpr Duration kMaxLag = 20ms;
/// Longer than the gap between two frames of a running camera.
constexpr Duration kPaceWindow = 250ms;

thread_local std::optional<Clock::Role> threadRole;

} // namespace

struct Clock::Waiter {
    WaitQueue& queue;
    std::optional<Role> role;
    bool interruptible;
    std::optional<EventId> timeout{};
    std::optional<WaitResult> result{};
    std::condition_variable woken{};

    bool NeedsTime(Mode mode) const
    {
        if (role == Role::KernelThread)
            return false;
        return mode == Mode::Jumping || role != Role::Listener || !interruptible;
    }
};

Clock::Activity::Activity(Clock& clock, Role role)
    : clock_(clock), outerRole_(std::exchange(threadRole, role))
{
    const auto lock = clock_.Lock();
    clock_.FollowHost();
    if (!outerRole_)
        clock_.ThreadRuns();
}

Clock::Activity::~Activity()
{
    const auto lock = clock_.Lock();
    threadRole = outerRole_;
    if (!outerRole_)
        clock_.ThreadRests();
}

Clock::Clock(Mode mode) : mode_(mode)
{
    const auto lock = Lock();
    thread_ = std::thread(&Clock::Run, this);
    threadId_ = thread_.get_id();
}

Clock::~Clock()
{
    Stop();
}

void Clock::SetMode(Mode mode)
{
    const auto lock = Lock();
    mode_ = mode;
    hostOrigin_ = HostClock::now() - Now();
    workChanged_.notify_one();
}

void Clock::Advance(Duration duration)
{
    // Staying inside until the machine rests keeps other threads' waits from moving time further.
    const Activity activity(*this, Role::Request);
    Sleep(duration);
    Settle();
}

bool Clock::AdvanceUntil(const std::function<bool()>& condition, Duration limit, Duration step)
{
    Settle();
    for (const Time end = Now() + limit; !condition(); Advance(step)) {
        if (Now() >= end)
            return false;
    }
    return true;
}

void Clock::Settle()
{
    const Activity activity(*this, Role::Request);
    auto lock = Lock();
    ++settlingThreads_;
    cameToRest_.wait(lock, [this] {
        return isStopping_ || (runningThreads_ == settlingThreads_ && !isRunningTask_ && !HasWorkNow());
    });
    // While a thread settles, the clock's thread waits for work rather than for the host's time.
    if (--settlingThreads_ == 0)
        workChanged_.notify_one();
}

void Clock::InterruptWaits()
{
    const auto lock = Lock();
    for (Waiter* waiter : std::list(waiters_)) {
        if (waiter->interruptible && waiter->role != Role::KernelThread)
            Wake(*waiter, WaitResult::Interrupted);
    }
}

Clock::EventId Clock::At(Time time, Task task)
{
    const auto lock = Lock();
    return Insert(time, {std::move(task)});
}

void Clock::Cancel(EventId event)
{
    const auto lock = Lock();
    events_.erase(event);
}

void Clock::Post(Task task)
{
    const auto lock = Lock();
    posted_.push_back(std::move(task));
    workChanged_.notify_one();
}

void Clock::KeepPace()
{
    keepPaceUntil_.store(Now() + kPaceWindow, std::memory_order_relaxed);
}

void Clock::Stop()
{
    {
        const auto lock = Lock();
        isStopping_ = true;
        workChanged_.notify_one();
    }
    if (thread_.joinable())
        thread_.join();
}

std::optional<Clock::Role> Clock::RoleOfThisThread()
{
    return threadRole;
}

size_t Clock::ListenersWaiting()
{
    const auto lock = Lock();
    return std::ranges::count_if(waiters_,
                                 [](const Waiter* waiter) { return waiter->role == Role::Listener; });
}

std::chrono::nanoseconds Clock::ThreadCpuTime()
{
    clockid_t clock{};
    timespec time{};
    if (!thread_.joinable() || pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &time) != 0)
        return {};
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::thread Clock::StartThread(Task task)
{
    const auto lock = Lock();
    ThreadRuns();
    return std::thread([this, task = std::move(task)] {
        threadRole = Role::KernelThread;
        task();
        const auto endLock = Lock();
        ThreadRests();
    });
}

Clock::WaitResult Clock::Wait(std::unique_lock<std::mutex>& lock, WaitQueue& queue,
                              std::optional<Duration> timeout, bool interruptible)
{
    Waiter waiter{queue, threadRole, interruptible};
    queue.push_back(&waiter);
    waiters_.push_back(&waiter);
    FollowHost();
    if (timeout)
        waiter.timeout = Insert(Now() + *timeout, {nullptr, &waiter});
    if (waiter.role)
        ThreadRests();
    waiter.woken.wait(lock, [&waiter] { return waiter.result.has_value(); });
    return *waiter.result;
}

bool Clock::WakeOne(WaitQueue& queue)
{
    if (queue.empty())
        return false;
    Wake(*queue.front(), WaitResult::Woken);
    return true;
}

void Clock::Sleep(Duration duration)
{
    WaitQueue queue;
    auto lock = Lock();
    Wait(lock, queue, duration);
}

void Clock::Run()
{
    auto lock = Lock();
    while (!isStopping_) {
        if (RunNextTask(lock))
            continue;
        cameToRest_.notify_all();
        AwaitNextEvent(lock);
    }
    posted_.clear();
    events_.clear();
}

bool Clock::RunNextTask(std::unique_lock<std::mutex>& lock)
{
    if (!HasWorkNow())
        return false;
    Event event;
    if (!posted_.empty()) {
        event.task = std::move(posted_.front());
        posted_.pop_front();
    } else {
        event = std::move(events_.extract(events_.begin()).mapped());
    }

    if (event.timesOut) {
        Wake(*event.timesOut, WaitResult::TimedOut);
        return true;
    }
    isRunningTask_ = true;
    lock.unlock();
    std::exchange(event.task, nullptr)();
    lock.lock();
    isRunningTask_ = false;
    return true;
}

void Clock::AwaitNextEvent(std::unique_lock<std::mutex>& lock)
{
    if (events_.empty()) {
        workChanged_.wait(lock);
        return;
    }
    const Time due = events_.begin()->first.first;
    if (MayJump()) {
        hostOrigin_ = std::min(hostOrigin_, HostClock::now() - due);
        now_.store(due, std::memory_order_relaxed);
    } else if (mode_ == Mode::RealTime && settlingThreads_ == 0) {
        workChanged_.wait_until(lock, hostOrigin_ + due);
        FollowHost();
    } else {
        workChanged_.wait(lock);
    }
}

bool Clock::MayJump() const
{
    if (runningThreads_ != 0)
        return false;
    if (mode_ == Mode::RealTime && Now() < keepPaceUntil_.load(std::memory_order_relaxed))
        return false;
    return std::ranges::any_of(waiters_, [this](const Waiter* waiter) { return waiter->NeedsTime(mode_); });
}

bool Clock::HasWorkNow() const
{
    return !posted_.empty() || (!events_.empty() && events_.begin()->first.first <= Now());
}

Time Clock::HostTime() const
{
    return HostClock::now() - hostOrigin_;
}

void Clock::FollowHost()
{
    if (mode_ != Mode::RealTime || isRunningTask_ || settlingThreads_ != 0 || HasWorkNow())
        return;
    const Time hostTime = HostTime();
    const Time time =
        std::max(Now(), events_.empty() ? hostTime : std::min(hostTime, events_.begin()->first.first));
    if (hostTime - time > kMaxLag)
        hostOrigin_ += hostTime - time - kMaxLag;
    now_.store(time, std::memory_order_relaxed);
}

Clock::EventId Clock::Insert(Time time, Event event)
{
    const EventId id{std::max(time, Now()), ++eventCount_};
    events_.emplace(id, std::move(event));
    workChanged_.notify_one();
    return id;
}

void Clock::Wake(Waiter& waiter, WaitResult result)
{
    waiter.queue.remove(&waiter);
    waiters_.remove(&waiter);
    if (waiter.timeout)
        events_.erase(*waiter.timeout);
    // The thread counts as running from now, not from when the host gets round to it.
    if (waiter.role)
        ThreadRuns();
    waiter.result = result;
    waiter.woken.notify_one();
}

void Clock::ThreadRuns()
{
    ++runningThreads_;
}

// Every request leaves through here, so it wakes only who can act on the change: the clock's thread
// may jump once no thread runs, and only settling threads wait for rest.
void Clock::ThreadRests()
{
    --runningThreads_;
    if (runningThreads_ == 0)
        workChanged_.notify_one();
    if (settlingThreads_ != 0)
        cameToRest_.notify_all();
}

} // namespace Sim
