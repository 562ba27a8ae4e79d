#include "channels/SharedState.h"

#include "api/os/Mutex.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Driver {

static_assert(std::atomic<int32_t>::is_always_lock_free);

namespace {

/// Starts the name of every block's lock.
constexpr char kLockNamePrefix[] = "TQ_";

} // namespace

void SharedStateBlock::Init(bool finish)
{
    CommonMemoryLock();
    if (!isInitialised) {
        // A process that dies as the last user of a block's lock leaves the lock's set and file behind,
        // and once its block has gone with the common memory, nobody opens that name again.
        CMutex::RemoveAbandoned(kLockNamePrefix);
        std::snprintf(lockName, sizeof lockName, "%s%p", kLockNamePrefix, static_cast<void*>(this));
    }
    if (finish)
        Finish();
}

void SharedStateBlock::Finish()
{
    isInitialised = 1;
    CommonMemoryUnlock();
}

std::string SharedStateBlock::LockName() const
{
    return {lockName, strnlen(lockName, sizeof lockName)};
}

bool SharedOwner::Acquire()
{
    PurgeIfOwnerDead();
    int32_t owner = 0;
    return processId.compare_exchange_strong(owner, getpid()) || owner == getpid();
}

void SharedOwner::Release()
{
    int32_t owner = getpid();
    processId.compare_exchange_strong(owner, 0);
}

void SharedOwner::PurgeIfOwnerDead()
{
    int32_t owner = processId;
    if (owner != 0 && kill(owner, 0) != 0 && errno == ESRCH)
        processId.compare_exchange_strong(owner, 0);
}

} // namespace Driver
