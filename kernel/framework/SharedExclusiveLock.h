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

} // namespace Framework
