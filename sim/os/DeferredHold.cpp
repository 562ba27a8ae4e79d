#include "sim/os/DeferredHold.h"

namespace Sim {

void DeferredHold::Arm(Point point, uint32_t registerOffset)
{
    const std::lock_guard lock(mutex_);
    armed_ = Place{point, registerOffset};
    isArmed_ = true;
    excludedThreads_ = 0;
}

bool DeferredHold::AwaitHeld(std::chrono::milliseconds patience)
{
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, patience, [this] { return isHolding_; }))
        return true;
    armed_.reset();
    isArmed_ = false;
    return false;
}

bool DeferredHold::AwaitExcludedThread(std::chrono::milliseconds patience)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [this] { return excludedThreads_ > 0; });
}

void DeferredHold::Release()
{
    const std::lock_guard lock(mutex_);
    armed_.reset();
    isArmed_ = false;
    isHolding_ = false;
    changed_.notify_all();
}

void DeferredHold::Reach(Point point, uint32_t registerOffset)
{
    std::unique_lock lock(mutex_);
    if (armed_ != Place{point, registerOffset})
        return;
    armed_.reset();
    isArmed_ = false;
    isHolding_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !isHolding_; });
}

void DeferredHold::NoteExcludedThread()
{
    const std::lock_guard lock(mutex_);
    if (isHolding_) {
        ++excludedThreads_;
        changed_.notify_all();
    }
}

} // namespace Sim
