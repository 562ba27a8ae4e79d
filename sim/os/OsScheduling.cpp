// The OS layer: deferred routines, timers, threads and time.
#include "sim/os/DeferredRoutine.h"
#include "sim/os/Services.h"

#include <algorithm>
#include <utility>

using namespace Sim;
using std::chrono::milliseconds;

namespace {

using RoutineHandle = std::shared_ptr<DeferredRoutine>;

/// Ticks are nanoseconds, and the machine has been up for a second when it starts.
constexpr uint64_t kTicksPerMs = 1'000'000;
constexpr uint64_t kFirstTick = 1000 * kTicksPerMs;

void* CreateRoutine(OsRoutine routine, void* context, std::string_view kind, bool isDpc)
{
    auto deferred = std::make_shared<DeferredRoutine>(TheClock(), [routine, context, isDpc] {
        const bool wasInDpc = std::exchange(isInDpc, isDpc);
        routine(context);
        isInDpc = wasInDpc;
    });
    return Track(new RoutineHandle(std::move(deferred)), kind);
}

DeferredRoutine& RoutineOf(void* state)
{
    return **static_cast<RoutineHandle*>(state);
}

void DeleteRoutine(void* state, std::string_view kind)
{
    RoutineOf(state).CancelAndWait();
    Destroy(static_cast<RoutineHandle*>(state), kind);
}

uint64_t Microseconds(Duration duration)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

} // namespace

thread_local bool Sim::isInDpc = false;

void OsCreateDpc(OsDpc* dpc, OsRoutine routine, void* context)
{
    dpc->state = CreateRoutine(routine, context, "DPC", true);
}

bool OsQueueDpc(OsDpc* dpc)
{
    return RoutineOf(dpc->state).Queue();
}

void OsDeleteDpc(OsDpc* dpc)
{
    DeleteRoutine(dpc->state, "DPC");
}

void OsTimerInit(OsTimer* timer, OsRoutine routine, void* context)
{
    timer->state = CreateRoutine(routine, context, "timer", false);
}

bool OsTimerSetOnce(OsTimer* timer, uint32_t delayMs)
{
    RoutineOf(timer->state).Arm(milliseconds(delayMs));
    return true;
}

void OsTimerCancel(OsTimer* timer)
{
    if (Clock::RoleOfThisThread() == Clock::Role::Removal && spinLockDepth == 0)
        RoutineOf(timer->state).CancelAndWait();
    else
        RoutineOf(timer->state).Cancel();
}

void OsTimerDelete(OsTimer* timer)
{
    DeleteRoutine(timer->state, "timer");
}

bool OsCreateSystemThread(OsThread* thread)
{
    if (AllocationFails())
        return false;
    Machine::Current().StartKernelThread([start = *thread] { start.routine(start.context); });
    return true;
}

void OsTerminateSystemThread()
{
    // The thread ends when its routine returns, which is the routine's next step.
}

void OsSleep(uint32_t durationMs)
{
    if (MayBlock("OsSleep") && durationMs != 0)
        TheClock().Sleep(milliseconds(durationMs));
}

void OsStallProcessor(uint32_t)
{
    // Time cannot move under a running thread, and no model is slow enough to need it.
}

uint64_t OsGetCpuTicks()
{
    std::atomic<uint64_t>& last = Machine::Current().LastTick();
    const uint64_t now = kFirstTick + TheClock().Now().count();
    uint64_t previous = last.load(std::memory_order_relaxed);
    while (!last.compare_exchange_weak(previous, std::max(now, previous + 1), std::memory_order_relaxed)) {
    }
    return std::max(now, previous + 1);
}

uint64_t OsGetCpuTicksFrequency()
{
    return kTicksPerMs;
}

uint64_t OsGetTimeSinceEpoch_us()
{
    return Microseconds(Machine::Current().StartTime().time_since_epoch() + TheClock().Now());
}

uint64_t OsGetSystemTime_us()
{
    return Microseconds(Duration(kFirstTick) + TheClock().Now());
}

void OsMemoryBarrier()
{
    // An exchange orders as a fence does, and ThreadSanitizer understands it.
    static std::atomic<int> fence;
    fence.exchange(0);
}
