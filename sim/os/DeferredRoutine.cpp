#include "sim/os/DeferredRoutine.h"

namespace Sim {

bool DeferredRoutine::Queue()
{
    const std::lock_guard lock(mutex_);
    if (isPending_)
        return false;
    clock_.Post(NewRun());
    return true;
}

void DeferredRoutine::Arm(Duration delay)
{
    const std::lock_guard lock(mutex_);
    Withdraw();
    event_ = clock_.After(delay, NewRun());
}

void DeferredRoutine::Cancel()
{
    const std::lock_guard lock(mutex_);
    Withdraw();
}

void DeferredRoutine::CancelAndWait()
{
    std::unique_lock lock(mutex_);
    // The run in progress may ask for another.
    for (Withdraw(); isRunning_ && !clock_.IsClockThread(); Withdraw())
        finished_.wait(lock);
}

Clock::Task DeferredRoutine::NewRun()
{
    isPending_ = true;
    return [self = shared_from_this(), request = ++requestCount_] { self->Run(request); };
}

void DeferredRoutine::Run(uint64_t request)
{
    std::unique_lock lock(mutex_);
    if (!isPending_ || request != requestCount_)
        return;
    isPending_ = false;
    isRunning_ = true;
    lock.unlock();
    routine_();
    lock.lock();
    isRunning_ = false;
    finished_.notify_all();
}

void DeferredRoutine::Withdraw()
{
    isPending_ = false;
    if (event_)
        clock_.Cancel(*event_);
    event_.reset();
}

} // namespace Sim
