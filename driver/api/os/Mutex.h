#pragma once

#include "api/os/KeyFile.h"

#include <memory>
#include <string_view>

namespace Driver {

/// A lock that every thread of every process on the machine knows by its name. A thread may take it
/// again, also through another object of the same name. A process that dies lets go of it.
class CMutex {
public:
    /// Whether a mutex that cannot be had says why in the log at once, or leaves that to its caller.
    enum class Failure { Logged, LeftToCaller };

    /// A mutex that cannot be had says why, with TQ_INTERNAL_ERROR, unless `failure` leaves it to the
    /// caller; standard error hears of it as well when the problem asks for it (Unavailability::isShown).
    explicit CMutex(std::string_view name, Failure failure = Failure::Logged);

    bool IsValid() const { return semaphore_ != nullptr; }
    /// Why it is not valid.
    const Unavailability& Problem() const { return problem_; }

    /// Blocks until the lock is free. Both do nothing when the mutex is not valid.
    void Lock();
    void Unlock();

    // For std::lock_guard.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

    /// Removes the sets, and their files, of the mutexes whose names start with `prefix` and that nobody
    /// has open: a process that dies as the last user of a mutex leaves both behind. Never blocks; a
    /// mutex that another thread is just opening or closing is left for the next call.
    static void RemoveAbandoned(std::string_view prefix);

private:
    class Semaphore;
    std::shared_ptr<Semaphore> semaphore_;
    Unavailability problem_;
};

} // namespace Driver
