// The OS layer's locks and events as objects, and guards that hold them for a scope.
#pragma once

#include "Os.h"

namespace Framework {

/// How long the framework waits for a lock or for a board before it gives up.
constexpr uint32_t kLongTimeoutMs = 10000;

/// Base of the objects whose address the OS layer or a board keeps.
class CPinned {
public:
    CPinned(const CPinned&) = delete;
    CPinned& operator=(const CPinned&) = delete;

protected:
    CPinned() = default;
    ~CPinned() = default;
};

class CSpinLock : CPinned {
public:
    CSpinLock() { OsSpinLockInit(&lock_); }
    ~CSpinLock() { OsSpinLockDelete(&lock_); }

    OsSpinLock* Native() { return &lock_; }

private:
    OsSpinLock lock_;
};

/// Holds a spin lock with interrupts masked. Any context.
class CSpinLockGuard : CPinned {
public:
    explicit CSpinLockGuard(CSpinLock& lock) : lock_(lock) { OsSpinLockWait(lock_.Native(), &saved_); }
    ~CSpinLockGuard() { OsSpinLockRelease(lock_.Native(), &saved_); }

private:
    CSpinLock& lock_;
    OsIrqState saved_ = 0;
};

/// Holds a spin lock in a deferred or interrupt routine.
class CDpcSpinLockGuard : CPinned {
public:
    explicit CDpcSpinLockGuard(CSpinLock& lock) : lock_(lock) { OsSpinLockWaitDpc(lock_.Native()); }
    ~CDpcSpinLockGuard() { OsSpinLockReleaseDpc(lock_.Native()); }

private:
    CSpinLock& lock_;
};

class CMutex : CPinned {
public:
    CMutex() { OsMutexInit(&mutex_); }
    ~CMutex() { OsMutexDelete(&mutex_); }

    void Acquire() { OsMutexWait(&mutex_); }
    void Release() { OsMutexRelease(&mutex_); }

private:
    OsMutex mutex_;
};

/// Binary and free unless told otherwise.
class CSemaphore : CPinned {
public:
    explicit CSemaphore(uint32_t initialCount = 1, uint32_t maxCount = 1)
    {
        OsSemaInit(&semaphore_, initialCount, maxCount);
    }
    ~CSemaphore() { OsSemaDelete(&semaphore_); }

    void Acquire() { OsSemaWait(&semaphore_); }
    [[nodiscard]] bool TryAcquire(uint32_t timeoutMs) { return OsSemaTimedWait(&semaphore_, timeoutMs) == 0; }
    void Release() { OsSemaRelease(&semaphore_); } ///< also in a deferred routine

private:
    OsSemaphore semaphore_;
};

/// Holds a CMutex or a CSemaphore. Process context.
template <typename Lock>
class CGuard : CPinned {
public:
    explicit CGuard(Lock& lock) : lock_(lock) { lock_.Acquire(); }
    ~CGuard() { lock_.Release(); }

private:
    Lock& lock_;
};

/// Stays set until it is cleared. Each wait answers whether it was set.
class CNotificationEvent : CPinned {
public:
    CNotificationEvent() { OsNotificationEventInit(&event_); }
    ~CNotificationEvent() { OsNotificationEventDelete(&event_); }

    void Set() { OsNotificationEventRelease(&event_); }
    void Clear() { OsNotificationEventClear(&event_); }

    /// A signal to the process also ends this wait.
    bool Wait() { return OsNotificationEventWait(&event_) == 0; }
    bool WaitFor(uint32_t timeoutMs) { return OsNotificationEventTimedWait(&event_, timeoutMs) == 0; }
    bool WaitUninterruptible() { return OsNotificationEventWaitUninterruptible(&event_) == 0; }

private:
    OsNotificationEvent event_;
};

} // namespace Framework
