#pragma once

#include "api/os/FileDescriptor.h"
#include "tessacq_params.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Driver {

/// A filled surface that the application has on loan.
struct SurfaceLease {
    TqHandle surface = 0;
    uint32_t position = 0;
    std::optional<uint64_t> tickStamp; ///< the kernel's key, if it was fetched from the kernel's cluster
    uint64_t clusterGeneration = 0;
};

/// Where the surfaces of TQ_SIG_SURFACE_PROCESSING come from. Called with no lock of the sink held.
class SurfaceSource {
public:
    virtual ~SurfaceSource() = default;

    /// The oldest filled surface, which is `announced` unless that one has been overwritten since.
    virtual std::optional<SurfaceLease> TakeFilledSurface(TqHandle announced) = 0;
    virtual void ReturnSurface(const SurfaceLease& lease) = 0;
};

struct CallbackRegistration {
    TqCallback callback = nullptr;
    TqThreadHook onThreadStart = nullptr;
    TqThreadHook onThreadEnd = nullptr;
    void* context = nullptr;
};

/// Carries the signals of one channel or board to the application: to its callback, to its waits and
/// to its event descriptors. Any thread may call; posting never blocks on the application.
class CSignalSink : public std::enable_shared_from_this<CSignalSink> {
public:
    /// How many occurrences of one signal wait for delivery before the oldest is dropped.
    static constexpr size_t kDefaultBacklog = 64;

    /// Signals run from 1 to `signalCount` - 1, and start disabled.
    CSignalSink(TqHandle instance, uint32_t signalCount);

    uint32_t GetSignalCount() const { return static_cast<uint32_t>(routes_.size()); }

    /// For an owner that learns its handle late, and before anything is posted.
    void SetInstance(TqHandle instance) { instance_ = instance; }
    /// Makes signal 1 lend out the surfaces of `source`.
    void SetSurfaceSource(std::weak_ptr<SurfaceSource> source);
    void SetEnabled(uint32_t signal, bool isEnabled);
    /// A TQ_SignalHandling_ value.
    void SetHandling(uint32_t signal, int32_t handling);
    /// Each occurrence adds 1 to the eventfd `event`.
    void SetEvent(uint32_t signal, FileDescriptor event);
    /// A TQ_CallbackPriority_ value.
    void SetCallbackPriority(int32_t priority);

    void Post(uint32_t signal, uint32_t info, size_t backlog = kDefaultBacklog);
    /// True while an occurrence of signal 1 has yet to get its surface.
    bool IsSurfaceAwaited();
    /// Waits for any signal will see only what is posted from now on.
    void ResetAnySignal();

    /// Blocks until the callback that it replaces has returned, unless called by that callback.
    TqStatus SetCallback(const CallbackRegistration& registration);
    TqStatus Wait(int32_t signal, uint32_t timeoutMs, TqCallbackInfo& info);
    TqStatus GetLastOccurrence(int32_t signal, TqCallbackInfo& info);

    /// Ends delivery for good, and with it every wait. Blocks like SetCallback. The owner must call it.
    void Close();

private:
    struct Occurrence {
        uint64_t order;
        uint32_t signal;
        uint32_t info;
    };
    using Queue = std::vector<Occurrence>;
    using Lock = std::unique_lock<std::mutex>;

    struct Route {
        bool isEnabled = false;
        int32_t handling = TQ_SignalHandling_ANY;
        FileDescriptor event;
        std::optional<Occurrence> last;
    };

    static void Enqueue(Queue& queue, const Occurrence& occurrence, size_t backlog);
    bool LendsSurface(uint32_t signal) const { return hasSource_ && signal == TQ_SIG_SURFACE_PROCESSING; }
    TqCallbackInfo Describe(const Occurrence& occurrence) const;

    // These three step out of `lock` for a moment.
    /// Fetches the surface that goes with an occurrence, if any; false when it is gone.
    bool Complete(Lock& lock, Occurrence& occurrence, std::optional<SurfaceLease>& lease);
    void Return(Lock& lock, std::optional<SurfaceLease> lease);
    void JoinCallbackThreads(Lock& lock);

    void RunCallbacks(const CallbackRegistration& registration, uint64_t generation);
    Queue::iterator FindAwaited(uint32_t signal);

    TqHandle instance_;
    std::mutex mutex_;
    std::vector<Route> routes_;
    uint64_t nextOrder_ = 0;
    bool isClosed_ = false;
    bool hasSource_ = false;
    std::weak_ptr<SurfaceSource> source_;
    int completingCount_ = 0; ///< occurrences that have left their queue and are getting their surface

    CallbackRegistration registration_;
    uint64_t generation_ = 0; ///< a callback thread ends when this is no longer its own
    int32_t priority_ = TQ_CallbackPriority_NORMAL;
    std::vector<std::thread> callbackThreads_;
    Queue forCallback_;
    std::condition_variable callbackWakeUp_;

    Queue forWaits_;
    std::condition_variable waitWakeUp_;
    uint64_t firstOrderForAny_ = 0;
    std::optional<SurfaceLease> waitLease_;
    std::thread::id waitLeaseHolder_;
};

} // namespace Driver
