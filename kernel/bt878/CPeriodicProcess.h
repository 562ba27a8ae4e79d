#pragma once

#include "Kernel.h"

namespace Bt878 {

/// A kernel thread that calls a member once in each period, until that answers false or Stop is called.
/// Start and Stop need process context, and must not come from the member.
template <typename T>
class CPeriodicProcess {
public:
    CPeriodicProcess(T* target, bool (T::*member)(), uint32_t periodMs)
        : target_(target), member_(member), periodMs_(periodMs)
    {
    }

    ~CPeriodicProcess() { Stop(); }

    /// Makes sure that the member is called again. False when no thread can be had.
    bool Start()
    {
        const CGuard lock(stateMutex_);
        wanted_ = true;
        if (running_) {
            return true;
        }
        loopMutex_.Acquire();
        running_ = OsCreateSystemThread(&thread_);
        if (!running_) {
            loopMutex_.Release();
        }
        return running_;
    }

    /// Waits until the loop has ended.
    void Stop()
    {
        stop_.Set();
        const CGuard loopEnded(loopMutex_);
        stop_.Clear();
    }

private:
    static void Loop(void* context)
    {
        auto* self = static_cast<CPeriodicProcess*>(context);
        while (self->RunPeriod()) {
        }
        self->loopMutex_.Release();
        OsTerminateSystemThread();
    }

    bool RunPeriod()
    {
        const bool stopped = stop_.WaitFor(periodMs_);
        const bool goOn = !stopped && (target_->*member_)();

        // A Start that came while the member was deciding to end must not be lost.
        const CGuard lock(stateMutex_);
        running_ = goOn || (wanted_ && !stopped);
        wanted_ = false;
        return running_;
    }

    T* const target_;
    bool (T::*const member_)();
    const uint32_t periodMs_;
    OsThread thread_{&Loop, this};
    CNotificationEvent stop_;
    CMutex loopMutex_; ///< taken by Start and released by the loop
    CMutex stateMutex_;
    bool running_ = false;
    bool wanted_ = false;
};

} // namespace Bt878
