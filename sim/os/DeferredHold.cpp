#include "sim/os/DeferredHold.h"

namespace Sim {

void DeferredHold::Arm(Point point)
{
    const std::lock_guard lock(mutex_);
    armed_ = point;
}

bool DeferredHold::AwaitHeld(std::chrono::milliseconds patience)
{
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, patience, [this] { return isHolding_; }))
        return true;
    armed_.reset();
    return false;
}

void DeferredHold::Release()
{
    const std::lock_guard lock(mutex_);
    armed_.reset();
    isHolding_ = false;
    changed_.notify_all();
}

void DeferredHold::Reach(Point point)
{
    std::unique_lock lock(mutex_);
    if (armed_ != point)
        return;
    armed_.reset();
    isHolding_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !isHolding_; });
}

} // namespace Sim
