#include "sim/bus/InterruptLine.h"

#include "sim/Failure.h"

namespace Sim {
namespace {

/// A line that stays up through this many rounds would lock a real machine up.
constexpr int kStormRounds = 10000;

} // namespace

namespace {

thread_local bool isInRoutine = false;

} // namespace

bool InterruptLine::IsInRoutine()
{
    return isInRoutine;
}

void InterruptLine::SetLevel(bool isRaised)
{
    if (isRaised_.exchange(isRaised) == isRaised)
        return;
    roundsWhileRaised_ = 0;
    if (!isRaised)
        return;
    lastRaised_ = std::chrono::steady_clock::now();
    RequestService();
}

void InterruptLine::Connect(OsInterruptHandler* handler)
{
    const auto lock = ExcludeRoutines();
    handlers_.push_back(handler);
    RequestService();
}

void InterruptLine::Disconnect(OsInterruptHandler* handler)
{
    const auto lock = ExcludeRoutines();
    std::erase(handlers_, handler);
}

void InterruptLine::RequestService()
{
    if (!isServiceRequested_.exchange(true))
        clock_.Post([this] { Serve(); });
}

void InterruptLine::Serve()
{
    const auto lock = ExcludeRoutines();
    isServiceRequested_ = false;
    if (!isRaised_ || handlers_.empty())
        return;
    if (++roundsWhileRaised_ > kStormRounds) {
        Fail("interrupt line %u stays raised: its routine does not clear the cause", number_);
        return;
    }
    isInRoutine = true;
    for (const OsInterruptHandler* handler : handlers_)
        handler->routine(static_cast<int32_t>(number_), handler->context);
    isInRoutine = false;
    if (isRaised_)
        RequestService();
}

} // namespace Sim
