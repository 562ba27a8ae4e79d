#include "framework/SharedExclusiveLock.h"

namespace Framework {

bool CSharedExclusiveLock::AcquireShared()
{
    const bool isFirst = JoinSharers();
    if (isFirst ? TakeForSharers() : sharedEvent_.WaitFor(kLongTimeoutMs))
        return true;
    // The others may have come and gone since the time-out, which leaves the semaphore to us.
    ReleaseShared();
    return false;
}

void CSharedExclusiveLock::ReleaseShared()
{
    CSpinLockGuard guard(lock_);
    if (--sharerCount_ != 0 || !sharersOwn_)
        return;
    sharersOwn_ = false;
    sharedEvent_.Clear();
    semaphore_.Release();
}

bool CSharedExclusiveLock::JoinSharers()
{
    CSpinLockGuard guard(lock_);
    return sharerCount_++ == 0;
}

bool CSharedExclusiveLock::TakeForSharers()
{
    if (!semaphore_.TryAcquire(kLongTimeoutMs))
        return false;
    CSpinLockGuard guard(lock_);
    sharersOwn_ = true;
    sharedEvent_.Set();
    return true;
}

} // namespace Framework
