#include "channels/SignalSink.h"

#include <sys/eventfd.h>
#include <sys/resource.h>

#include <algorithm>

namespace Driver {
namespace {

constexpr size_t kInitialQueueCapacity = 1024;

/// A raise needs a privilege; without it the thread stays as it is.
void ApplyPriority(int32_t priority)
{
    constexpr int kNicenessStep = 5;
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()),
                base + (TQ_CallbackPriority_NORMAL - priority) * kNicenessStep);
}

/// What the application's code throws has nowhere to go.
template <typename Argument>
void CallApplication(void (*function)(Argument*), Argument* argument)
{
    try {
        if (function)
            function(argument);
    } catch (...) {
    }
}

} // namespace

CSignalSink::CSignalSink(TqHandle instance, uint32_t signalCount) : instance_(instance), routes_(signalCount)
{
    forCallback_.reserve(kInitialQueueCapacity);
    forWaits_.reserve(kInitialQueueCapacity);
}

void CSignalSink::SetSurfaceSource(std::weak_ptr<SurfaceSource> source)
{
    const Lock lock(mutex_);
    source_ = std::move(source);
    hasSource_ = true;
}

void CSignalSink::SetEnabled(uint32_t signal, bool isEnabled)
{
    const Lock lock(mutex_);
    routes_[signal].isEnabled = isEnabled;
    if (isEnabled)
        return;
    for (Queue* queue : {&forCallback_, &forWaits_})
        std::erase_if(*queue, [signal](const Occurrence& pending) { return pending.signal == signal; });
}

void CSignalSink::SetHandling(uint32_t signal, int32_t handling)
{
    const Lock lock(mutex_);
    routes_[signal].handling = handling;
}

void CSignalSink::SetEvent(uint32_t signal, FileDescriptor event)
{
    const Lock lock(mutex_);
    routes_[signal].event = std::move(event);
}

void CSignalSink::SetCallbackPriority(int32_t priority)
{
    const Lock lock(mutex_);
    priority_ = priority;
}

// ---- Posting ----

void CSignalSink::Enqueue(Queue& queue, const Occurrence& occurrence, size_t backlog)
{
    if (static_cast<size_t>(std::ranges::count(queue, occurrence.signal, &Occurrence::signal)) >= backlog)
        queue.erase(std::ranges::find(queue, occurrence.signal, &Occurrence::signal));
    queue.push_back(occurrence);
}

void CSignalSink::Post(uint32_t signal, uint32_t info, size_t backlog)
{
    Lock lock(mutex_);
    if (signal >= routes_.size() || !routes_[signal].isEnabled || isClosed_)
        return;
    Route& route = routes_[signal];
    const Occurrence occurrence{nextOrder_++, signal, info};
    route.last = routes_[TQ_SIG_ANY].last = occurrence;

    const bool anyWay = route.handling == TQ_SignalHandling_ANY;
    const bool toCallback =
        registration_.callback && (anyWay || route.handling == TQ_SignalHandling_CALLBACK_SIGNALING);
    // A surface is lent to one taker only.
    const bool toWaits =
        route.handling != TQ_SignalHandling_CALLBACK_SIGNALING && !(toCallback && LendsSurface(signal));
    if (toCallback)
        Enqueue(forCallback_, occurrence, std::max<size_t>(backlog, 1));
    if (toWaits)
        Enqueue(forWaits_, occurrence, std::max<size_t>(backlog, 1));
    if (route.event.IsValid() && (anyWay || route.handling == TQ_SignalHandling_OS_EVENT_SIGNALING))
        eventfd_write(route.event.Get(), 1);

    lock.unlock();
    if (toCallback)
        callbackWakeUp_.notify_all();
    if (toWaits)
        waitWakeUp_.notify_all();
}

bool CSignalSink::IsSurfaceAwaited()
{
    const Lock lock(mutex_);
    const auto isIt = [this](const Occurrence& pending) { return LendsSurface(pending.signal); };
    return completingCount_ > 0 || std::ranges::any_of(forCallback_, isIt) ||
           std::ranges::any_of(forWaits_, isIt);
}

void CSignalSink::ResetAnySignal()
{
    const Lock lock(mutex_);
    firstOrderForAny_ = nextOrder_;
}

// ---- Delivery ----

TqCallbackInfo CSignalSink::Describe(const Occurrence& occurrence) const
{
    return {registration_.context, instance_, static_cast<int32_t>(occurrence.signal), occurrence.info};
}

bool CSignalSink::Complete(Lock& lock, Occurrence& occurrence, std::optional<SurfaceLease>& lease)
{
    if (!LendsSurface(occurrence.signal))
        return true;
    std::shared_ptr<SurfaceSource> source = source_.lock();
    ++completingCount_;
    lock.unlock();
    lease = source ? source->TakeFilledSurface(occurrence.info) : std::nullopt;
    source.reset();
    lock.lock();
    --completingCount_;
    if (!lease)
        return false;
    occurrence.info = lease->surface;
    routes_[occurrence.signal].last = occurrence;
    return true;
}

void CSignalSink::Return(Lock& lock, std::optional<SurfaceLease> lease)
{
    std::shared_ptr<SurfaceSource> source = lease ? source_.lock() : nullptr;
    if (!source)
        return;
    lock.unlock();
    source->ReturnSurface(*lease);
    source.reset();
    lock.lock();
}

void CSignalSink::RunCallbacks(const CallbackRegistration& registration, uint64_t generation)
{
    int32_t priority = TQ_CallbackPriority_NORMAL;
    Lock lock(mutex_);
    for (;;) {
        callbackWakeUp_.wait(lock, [&] { return generation_ != generation || !forCallback_.empty(); });
        if (generation_ != generation)
            return;
        if (priority != priority_)
            ApplyPriority(priority = priority_);

        Occurrence occurrence = forCallback_.front();
        forCallback_.erase(forCallback_.begin());
        std::optional<SurfaceLease> lease;
        if (!Complete(lock, occurrence, lease))
            continue;
        TqCallbackInfo info = Describe(occurrence);
        info.Context = registration.context;
        lock.unlock();
        CallApplication(registration.callback, &info);
        lock.lock();
        Return(lock, lease);
    }
}

TqStatus CSignalSink::SetCallback(const CallbackRegistration& registration)
{
    Lock lock(mutex_);
    if (isClosed_)
        return TQ_INVALID_HANDLE;
    registration_ = registration.callback ? registration : CallbackRegistration{};
    const uint64_t generation = ++generation_;
    if (!registration.callback)
        forCallback_.clear();
    JoinCallbackThreads(lock);

    // While the old thread was ending, yet another registration may have come.
    if (registration.callback && generation == generation_) {
        callbackThreads_.emplace_back([self = shared_from_this(), registration, generation] {
            CallApplication(registration.onThreadStart, registration.context);
            self->RunCallbacks(registration, generation);
            CallApplication(registration.onThreadEnd, registration.context);
        });
    }
    return TQ_OK;
}

/// A callback cannot wait for itself. Its thread stays listed for a later join, or at the close goes free.
void CSignalSink::JoinCallbackThreads(Lock& lock)
{
    callbackWakeUp_.notify_all();
    std::vector<std::thread> others;
    for (std::thread& thread : std::exchange(callbackThreads_, {})) {
        if (thread.get_id() != std::this_thread::get_id())
            others.push_back(std::move(thread));
        else if (isClosed_)
            thread.detach();
        else
            callbackThreads_.push_back(std::move(thread));
    }
    lock.unlock();
    for (std::thread& thread : others)
        thread.join();
    lock.lock();
}

void CSignalSink::Close()
{
    Lock lock(mutex_);
    isClosed_ = true;
    ++generation_;
    waitWakeUp_.notify_all();
    JoinCallbackThreads(lock);
}

CSignalSink::Queue::iterator CSignalSink::FindAwaited(uint32_t signal)
{
    return std::ranges::find_if(forWaits_, [&](const Occurrence& pending) {
        return signal == TQ_SIG_ANY ? pending.order >= firstOrderForAny_ : pending.signal == signal;
    });
}

TqStatus CSignalSink::Wait(int32_t signal, uint32_t timeoutMs, TqCallbackInfo& info)
{
    const auto awaited = static_cast<uint32_t>(signal);
    if (awaited >= routes_.size())
        return TQ_OUT_OF_BOUND;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto isOver = [&] { return isClosed_ || FindAwaited(awaited) != forWaits_.end(); };

    Lock lock(mutex_);
    // Another thread that waits for, say, the end of activity does not end this one's loan.
    if (awaited <= TQ_SIG_SURFACE_PROCESSING || waitLeaseHolder_ == std::this_thread::get_id())
        Return(lock, std::exchange(waitLease_, std::nullopt));

    for (;;) {
        if (timeoutMs == TQ_INFINITE)
            waitWakeUp_.wait(lock, isOver);
        else if (!waitWakeUp_.wait_until(lock, deadline, isOver))
            return TQ_TIMEOUT;
        if (isClosed_)
            return TQ_INVALID_HANDLE;

        const auto found = FindAwaited(awaited);
        Occurrence occurrence = *found;
        forWaits_.erase(found);
        std::optional<SurfaceLease> lease;
        if (!Complete(lock, occurrence, lease))
            continue;
        info = Describe(occurrence);
        if (lease) {
            waitLeaseHolder_ = std::this_thread::get_id();
            Return(lock, std::exchange(waitLease_, lease));
        }
        return TQ_OK;
    }
}

TqStatus CSignalSink::GetLastOccurrence(int32_t signal, TqCallbackInfo& info)
{
    const Lock lock(mutex_);
    if (static_cast<uint32_t>(signal) >= routes_.size())
        return TQ_OUT_OF_BOUND;
    if (!routes_[signal].last)
        return TQ_INSTANCE_NOT_FOUND;
    info = Describe(*routes_[signal].last);
    return TQ_OK;
}

} // namespace Driver
