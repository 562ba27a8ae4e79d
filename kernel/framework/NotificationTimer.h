#pragma once

#include "framework/Basics.h"
#include "framework/Locks.h"

namespace Framework {

/// Binds a member of `T` to the plain routine that the OS layer's timers call.
template <typename T>
class CTimerRoutine : CPinned {
public:
    using Routine = void (T::*)();

protected:
    CTimerRoutine(T* target, Routine routine) : target_(target), routine_(routine) {}

    void Run() { (target_->*routine_)(); }

private:
    T* target_;
    Routine routine_;
};

/// A one-shot timer. Usable from a deferred routine and from its own routine.
template <typename T>
class CNotificationTimer : public CTimerRoutine<T> {
public:
    CNotificationTimer(T* target, typename CTimerRoutine<T>::Routine routine)
        : CTimerRoutine<T>(target, routine)
    {
        OsTimerInit(&timer_, _Routine, this);
    }
    /// Waits for a running routine.
    ~CNotificationTimer() { OsTimerDelete(&timer_); }

    bool SetOnce(unsigned int delayMs)
    {
        isArmed_.Store(true);
        return OsTimerSetOnce(&timer_, delayMs);
    }

    void SetOnceIfNotRunning(unsigned int delayMs)
    {
        if (!isArmed_.Exchange(true))
            OsTimerSetOnce(&timer_, delayMs);
    }

    /// Waits for a running routine only while the device is being removed.
    void Cancel()
    {
        isArmed_.Store(false);
        OsTimerCancel(&timer_);
    }

private:
    static void _Routine(void* context)
    {
        // The flag falls first, so that arming the timer during the routine is not forgotten.
        auto* self = static_cast<CNotificationTimer*>(context);
        self->isArmed_.Store(false);
        self->Run();
    }

    OsTimer timer_;
    CAtomic<bool> isArmed_;
};

} // namespace Framework
