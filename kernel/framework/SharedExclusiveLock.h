#pragma once

#include "framework/Locks.h"

namespace Framework {

/// A sleeping lock for many readers or one writer. Acquiring gives up after kLongTimeoutMs.
class CSharedExclusiveLock {
public:
    [[nodiscard]] bool AcquireShared();
    void ReleaseShared();
    [[nodiscard]] bool AcquireExclusive() { return semaphore_.TryAcquire(kLongTimeoutMs); }
    void ReleaseExclusive() { semaphore_.Release(); }

private:
    bool JoinSharers();
    bool TakeForSharers();

    CSemaphore semaphore_;
    CNotificationEvent sharedEvent_; ///< set while the sharers own the semaphore
    CSpinLock lock_;
    int32_t sharerCount_ = 0; ///< holders and waiters
    bool sharersOwn_ = false;
};

/// Holds a CSharedExclusiveLock for a scope, shared or exclusively, once it could be had. An acquire that
/// timed out leaves the guard holding nothing: ask IsHeld before the guarded work. Process context.
template <bool Exclusive>
class CSharedExclusiveGuard : CPinned {
public:
    explicit CSharedExclusiveGuard(CSharedExclusiveLock& lock)
        : lock_(lock), isHeld_(Exclusive ? lock.AcquireExclusive() : lock.AcquireShared())
    {
    }
    ~CSharedExclusiveGuard()
    {
        if (!isHeld_)
            return;
        if constexpr (Exclusive)
            lock_.ReleaseExclusive();
        else
            lock_.ReleaseShared();
    }

    [[nodiscard]] bool IsHeld() const { return isHeld_; }

private:
    CSharedExclusiveLock& lock_;
    const bool isHeld_;
};

using CSharedGuard = CSharedExclusiveGuard<false>;
using CExclusiveGuard = CSharedExclusiveGuard<true>;

} // namespace Framework
