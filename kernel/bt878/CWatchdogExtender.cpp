#include "CWatchdogExtender.h"

namespace Bt878 {

CWatchdogExtender::~CWatchdogExtender()
{
    process_.Stop();
    target_.SetTimeout(kWatchdogOff);
}

void CWatchdogExtender::SetTimeout(int32_t timeout)
{
    const CGuard lock(mutex_);
    target_.SetTimeout(timeout);
    elapsed_ = 0;
    if (timeout == kWatchdogRestart) {
        return;
    }
    timeout_ = timeout;
    if (timeout != kWatchdogOff) {
        process_.Start();
    }
}

void CWatchdogExtender::UserSetTimeout(int32_t timeout)
{
    {
        const CGuard lock(mutex_);
        userSet_ = true;
    }
    SetTimeout(timeout);
}

bool CWatchdogExtender::Tick()
{
    constexpr int64_t kStartupErasePeriods = 60;

    const CGuard lock(mutex_);
    if (timeout_ == kWatchdogOff || elapsed_ == timeout_) {
        return false;
    }
    ++elapsed_;
    if (elapsed_ + target_.HardwareDelay() < timeout_) {
        target_.RestartWatchdog();
    } else if (elapsed_ == timeout_ - kStartupErasePeriods && !userSet_) {
        target_.DisableStartupWatchdog();
    }
    return true;
}

} // namespace Bt878
