// Events and sleeps between the threads of this process.
#pragma once

#include "portability/Event.h"

#include <chrono>
#include <thread>

namespace Driver {

/// 0 when no event can be made.
inline int SysCreateEvent(bool manualReset, bool initialState)
{
    return Create_Event(manualReset, initialState);
}

/// 0 when the event was set in time. TQ_INFINITE waits for ever.
inline int SysWaitForEvent(int event, uint32_t timeoutMs)
{
    return WaitForSingleEvent(event, timeoutMs);
}

inline void SysSetEvent(int event)
{
    Set_Event(event);
}

inline void SysResetEvent(int event)
{
    Reset_Event(event);
}

inline void SysDeleteEvent(int event)
{
    Delete_Event(event);
}

inline void SysSleep(uint32_t durationMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
}

/// Owns an event that starts clear and that each wait clears again.
class SysEvent {
public:
    SysEvent() = default;
    SysEvent(const SysEvent&) = delete;
    SysEvent& operator=(const SysEvent&) = delete;
    ~SysEvent() { SysDeleteEvent(event_); }

    bool IsValid() const { return event_ != 0; }
    void Set() { SysSetEvent(event_); }
    void Reset() { SysResetEvent(event_); }
    bool Wait(uint32_t timeoutMs) { return SysWaitForEvent(event_, timeoutMs) == 0; }

private:
    int event_ = SysCreateEvent(false, false);
};

} // namespace Driver
