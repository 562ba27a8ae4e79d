// The OS layer: spin locks, mutexes, semaphores and events.
#include "sim/os/Services.h"

using namespace Sim;

namespace {

constexpr int32_t kInterrupted = -4;
constexpr int32_t kTimedOut = -62;

using Timeout = std::optional<Duration>;

int32_t ResultOf(Clock::WaitResult result)
{
    if (result == Clock::WaitResult::Woken)
        return 0;
    return result == Clock::WaitResult::TimedOut ? kTimedOut : kInterrupted;
}

class SpinLock {
public:
    void Acquire()
    {
        if (holder_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            Fail("a spin lock is taken by the thread that holds it");
            std::abort();
        }
        mutex_.lock();
        holder_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        ++spinLockDepth;
    }

    void Release()
    {
        --spinLockDepth;
        holder_.store({}, std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> holder_;
};

/// An object on which threads block.
class Waitable {
public:
    ~Waitable()
    {
        const auto lock = TheClock().Lock();
        if (!waiters_.empty())
            Fail("a lock or event is deleted while a thread waits on it");
        WakeAll();
    }

protected:
    void WakeAll()
    {
        while (TheClock().WakeOne(waiters_)) {
        }
    }

    Clock::WaitQueue waiters_;
};

class Semaphore : public Waitable {
public:
    Semaphore(uint32_t count, uint32_t maxCount) : count_(count), maxCount_(maxCount) {}

    int32_t Acquire(const char* service, Timeout timeout = {})
    {
        const bool mayBlock = MayBlock(service);
        auto lock = TheClock().Lock();
        if (count_ == 0)
            return mayBlock ? ResultOf(TheClock().Wait(lock, waiters_, timeout)) : kTimedOut;
        --count_;
        return 0;
    }

    void Release()
    {
        const auto lock = TheClock().Lock();
        if (TheClock().WakeOne(waiters_))
            return;
        if (count_ == maxCount_)
            Fail("a mutex or semaphore is released more often than it was taken");
        else
            ++count_;
    }

private:
    uint32_t count_;
    uint32_t maxCount_;
};

class Event : public Waitable {
public:
    void Set(bool isSet)
    {
        const auto lock = TheClock().Lock();
        isSet_ = isSet;
        if (isSet)
            WakeAll();
    }

    int32_t Wait(Timeout timeout, bool interruptible)
    {
        const bool mayBlock = MayBlock("a wait for an event");
        auto lock = TheClock().Lock();
        if (isSet_)
            return 0;
        return mayBlock ? ResultOf(TheClock().Wait(lock, waiters_, timeout, interruptible)) : kTimedOut;
    }

private:
    bool isSet_ = false;
};

SpinLock* StateOf(OsSpinLock* lock)
{
    return static_cast<SpinLock*>(lock->state);
}

Semaphore* StateOf(OsMutex* mutex)
{
    return static_cast<Semaphore*>(mutex->state);
}

Semaphore* StateOf(OsSemaphore* semaphore)
{
    return static_cast<Semaphore*>(semaphore->state);
}

Event* StateOf(OsNotificationEvent* event)
{
    return static_cast<Event*>(event->state);
}

} // namespace

thread_local int Sim::spinLockDepth = 0;

bool Sim::MayBlock(const char* service)
{
    if (spinLockDepth == 0 && !TheClock().IsClockThread())
        return true;
    Fail("%s may sleep, but is called under a spin lock or from an interrupt, deferred or timer routine",
         service);
    return false;
}

bool Sim::IsProcessContext(const char* service)
{
    if (spinLockDepth == 0 && !TheClock().IsClockThread())
        return true;
    Fail(
        "%s needs process context, but is called under a spin lock or from an interrupt, deferred or "
        "timer routine",
        service);
    return false;
}

void OsSpinLockInit(OsSpinLock* lock)
{
    lock->state = Track(new SpinLock, "spin lock");
}

void OsSpinLockDelete(OsSpinLock* lock)
{
    Destroy(StateOf(lock), "spin lock");
}

// Interrupts arrive on the clock's thread, as on another processor, so there is nothing to mask.

void OsSpinLockWait(OsSpinLock* lock, OsIrqState*)
{
    StateOf(lock)->Acquire();
}

void OsSpinLockRelease(OsSpinLock* lock, OsIrqState*)
{
    StateOf(lock)->Release();
}

void OsSpinLockWaitDpc(OsSpinLock* lock)
{
    if (isInDpc && Machine::Current().Hold().IsArmed())
        Machine::Current().Hold().Reach(DeferredHold::Point::SpinLock);
    StateOf(lock)->Acquire();
}

void OsSpinLockReleaseDpc(OsSpinLock* lock)
{
    StateOf(lock)->Release();
}

void OsMutexInit(OsMutex* mutex)
{
    mutex->state = Track(new Semaphore(1, 1), "mutex");
}

void OsMutexDelete(OsMutex* mutex)
{
    Destroy(StateOf(mutex), "mutex");
}

void OsMutexWait(OsMutex* mutex)
{
    StateOf(mutex)->Acquire("OsMutexWait");
}

void OsMutexRelease(OsMutex* mutex)
{
    StateOf(mutex)->Release();
}

void OsSemaInit(OsSemaphore* semaphore, uint32_t initialCount, uint32_t maxCount)
{
    semaphore->state = Track(new Semaphore(initialCount, maxCount), "semaphore");
}

void OsSemaDelete(OsSemaphore* semaphore)
{
    Destroy(StateOf(semaphore), "semaphore");
}

int32_t OsSemaWait(OsSemaphore* semaphore)
{
    return StateOf(semaphore)->Acquire("OsSemaWait");
}

int32_t OsSemaTimedWait(OsSemaphore* semaphore, uint32_t timeoutMs)
{
    return StateOf(semaphore)->Acquire("OsSemaTimedWait", std::chrono::milliseconds(timeoutMs));
}

void OsSemaRelease(OsSemaphore* semaphore)
{
    StateOf(semaphore)->Release();
}

void OsNotificationEventInit(OsNotificationEvent* event)
{
    event->state = Track(new Event, "event");
}

void OsNotificationEventDelete(OsNotificationEvent* event)
{
    Destroy(StateOf(event), "event");
}

void OsNotificationEventRelease(OsNotificationEvent* event)
{
    StateOf(event)->Set(true);
}

void OsNotificationEventClear(OsNotificationEvent* event)
{
    StateOf(event)->Set(false);
}

int32_t OsNotificationEventWait(OsNotificationEvent* event)
{
    return StateOf(event)->Wait({}, true);
}

int32_t OsNotificationEventTimedWait(OsNotificationEvent* event, uint32_t timeoutMs)
{
    return StateOf(event)->Wait(std::chrono::milliseconds(timeoutMs), false);
}

int32_t OsNotificationEventWaitUninterruptible(OsNotificationEvent* event)
{
    return StateOf(event)->Wait({}, false);
}
