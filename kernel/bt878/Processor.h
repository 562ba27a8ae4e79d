#pragma once

#include "CGrabber.h"
#include "Ring.h"
#include "framework/DeferredProcedureCall.h"

namespace Bt878 {

class CChannel;
class CKorvCard;

/// Serialises the jobs of one grabber. Channels that want a frame queue here; the processor hands the
/// oldest request to the grabber, and turns the grabber's notifications into calls on that channel.
///
/// The head of the job ring is always the job that the grabber takes up next: only the head is handed
/// over, and at most one job waits in the grabber.
class Processor final : private JobListener {
public:
    Processor(CKorvCard& card, CGrabber& grabber);
    ~Processor();

    CKorvCard& Card() const { return card_; }
    CGrabber& Grabber() const { return grabber_; }

    /// Guards the processor and the state of all its channels. Everything below needs it.
    CSpinLock& DpcLock() { return dpcLock_; }

    /// Asks for one frame, which the next TryStartNext may start. False when the ring is full.
    bool Enqueue(CChannel& channel) { return jobs_.Push(&channel); }
    void TryStartNext();
    /// Drops the channel's requests. Its jobs in the grabber still end, but it hears no more of them.
    void Forget(const CChannel& channel);

private:
    static constexpr uint32_t kEventCapacity = 10;
    static constexpr uint32_t kJobCapacity = 128;

    struct Event {
        JobEvent kind = JobEvent::None;
        uint32_t status = 0;
    };

    void PostEvent(JobEvent event, uint32_t status) override;
    void DrainEvents(uint32_t unused);
    void DispatchEvent(Event event);
    void OnJobStarted();
    void OnJobEnded(uint32_t status);

    CKorvCard& card_;
    CGrabber& grabber_;

    // From the interrupt routine, which is the only writer, to the deferred routine.
    Event events_[kEventCapacity];
    CAtomic<uint32_t> eventCount_{0};
    uint32_t writePosition_ = 0;
    uint32_t readPosition_ = 0;

    CSpinLock dpcLock_;
    JobEvent lastEvent_ = JobEvent::None;
    Event heldEvent_;
    Ring<CChannel*, kJobCapacity> jobs_; ///< null where a channel was forgotten
    CChannel* current_ = nullptr;
    bool started_ = false;
    uint32_t outstandingJobs_ = 0;

    CDeferredProcedureCall<Processor> dpc_{this, &Processor::DrainEvents};
};

} // namespace Bt878
