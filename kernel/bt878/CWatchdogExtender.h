#pragma once

#include "CPeriodicProcess.h"

namespace Bt878 {

/// A board's hardware watchdog, which acts when it is not restarted within its own fixed delay.
/// Time-outs are in periods of one second, or kWatchdogOff or kWatchdogRestart. Process context only.
class CWatchdog {
public:
    int32_t HardwareDelay() const { return hardwareDelay_; }

    void SetTimeout(int32_t timeout)
    {
        timeout_ = timeout;
        DriveWatchdog(timeout);
    }

    void RestartWatchdog() { DriveWatchdog(timeout_); }
    /// Keeps the watchdog from being armed at the board's next initialisation.
    virtual void DisableStartupWatchdog() = 0;

protected:
    explicit CWatchdog(int32_t hardwareDelay) : hardwareDelay_(hardwareDelay) {}
    ~CWatchdog() = default;

    virtual void DriveWatchdog(int32_t timeout) = 0;

private:
    const int32_t hardwareDelay_;
    int32_t timeout_ = kWatchdogOff;
};

/// Stretches a hardware watchdog to any longer time-out: a thread restarts the hardware until just its own
/// delay is left. The destructor switches the hardware off.
class CWatchdogExtender {
public:
    explicit CWatchdogExtender(CWatchdog& target) : target_(target) {}
    ~CWatchdogExtender();

    /// The time-out that the board keeps for its start. Unless an application takes over, it is erased a
    /// minute before it ends, so that a machine that never comes up is not reset for ever.
    void SetTimeout(int32_t timeout);
    /// An application's time-out.
    void UserSetTimeout(int32_t timeout);

private:
    static constexpr uint32_t kPeriodMs = 1000;

    bool Tick();

    CWatchdog& target_;
    CMutex mutex_; ///< guards the three words below and the hardware
    int32_t timeout_ = kWatchdogOff;
    int64_t elapsed_ = 0;
    bool userSet_ = false;
    CPeriodicProcess<CWatchdogExtender> process_{this, &CWatchdogExtender::Tick, kPeriodMs};
};

} // namespace Bt878
