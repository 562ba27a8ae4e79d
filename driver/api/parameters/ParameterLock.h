#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Driver {

/// A recursive lock whose owner can step out of all its levels at once, in order to wait.
class CParameterLock {
public:
    /// Leaves every level for its lifetime; does nothing on a thread that does not hold the lock.
    /// Whatever the lock guards may have changed afterwards.
    class Released {
    public:
        explicit Released(CParameterLock& lock);
        ~Released();
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        CParameterLock& lock_;
        int depth_ = 0;
        int setDepth_ = 0;
    };

    void Lock();
    /// As Lock, but ahead of every thread that has not yet begun to wait for the lock, for work that
    /// must not queue behind a stream of others, such as a running channel's frames.
    void LockFirst();
    void Unlock();

    // For std::lock_guard.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

    /// How many parameter sets the owner has under way.
    int& SetDepth() { return setDepth_; }

private:
    bool IsOwner() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    /// Waits until no thread is in LockFirst. Out of line, so that the wait's code costs Lock nothing
    /// while there is none.
    [[gnu::noinline]] void LetTheFirstGo();
    void Enter();

    std::mutex mutex_;
    /// Threads in LockFirst; Lock waits until there are none.
    std::atomic<uint32_t> firstWaiters_ = 0;
    std::atomic<std::thread::id> owner_;
    int depth_ = 0;
    int setDepth_ = 0;
};

} // namespace Driver
