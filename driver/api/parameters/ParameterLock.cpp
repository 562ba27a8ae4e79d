#include "api/parameters/ParameterLock.h"

#include <utility>

namespace Driver {

void CParameterLock::Lock()
{
    if (!IsOwner()) {
        if (firstWaiters_.load() != 0) [[unlikely]]
            LetTheFirstGo();
        mutex_.lock();
        Enter();
    }
    ++depth_;
}

void CParameterLock::LockFirst()
{
    if (!IsOwner()) {
        ++firstWaiters_;
        mutex_.lock();
        if (--firstWaiters_ == 0)
            firstWaiters_.notify_all();
        Enter();
    }
    ++depth_;
}

void CParameterLock::LetTheFirstGo()
{
    for (uint32_t waiters = firstWaiters_.load(); waiters != 0; waiters = firstWaiters_.load())
        firstWaiters_.wait(waiters);
}

void CParameterLock::Enter()
{
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void CParameterLock::Unlock()
{
    if (--depth_ > 0)
        return;
    owner_.store({}, std::memory_order_relaxed);
    mutex_.unlock();
}

CParameterLock::Released::Released(CParameterLock& lock) : lock_(lock)
{
    if (!lock_.IsOwner())
        return;
    depth_ = std::exchange(lock_.depth_, 1);
    setDepth_ = std::exchange(lock_.setDepth_, 0);
    lock_.Unlock();
}

CParameterLock::Released::~Released()
{
    if (depth_ == 0)
        return;
    lock_.Lock();
    lock_.depth_ = depth_;
    lock_.setDepth_ = setDepth_;
}

} // namespace Driver
