// Events between the threads of one process, named by small integer handles.
#pragma once

namespace Portability {

constexpr unsigned long kWaitForever = 0xFFFFFFFF;

// Results of WaitForSingleEvent.
constexpr int kWaitSignalled = 0;
constexpr int kWaitTimedOut = 0x1000;
constexpr int kWaitFailed = -1;

constexpr int kMaxEventCount = 65536;

} // namespace Portability

/// Answers the new event's handle, or 0 when kMaxEventCount events exist. A manual-reset event stays
/// set until Reset_Event; any other is cleared by the one wait that it ends.
int Create_Event(int manualReset, int initialState);

// Each answers false for a handle that names no event.

/// Threads that still wait for the event get kWaitFailed.
bool Delete_Event(int event);
bool Set_Event(int event);
bool Reset_Event(int event);

/// Blocks until the event is set or the time-out runs out.
int WaitForSingleEvent(int event, unsigned long timeoutMs);
