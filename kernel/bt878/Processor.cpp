#include "Processor.h"

#include "CChannel.h"

namespace Bt878 {

Processor::Processor(CKorvCard& card, CGrabber& grabber) : card_(card), grabber_(grabber)
{
    grabber_.SetNotify(this);
}

Processor::~Processor()
{
    grabber_.SetNotify(nullptr);
}

void Processor::PostEvent(JobEvent event, uint32_t status)
{
    if (eventCount_.Load() == kEventCapacity) {
        return;
    }
    events_[writePosition_] = {event, status};
    writePosition_ = (writePosition_ + 1) % kEventCapacity;
    eventCount_.Increment();
    dpc_.Queue(0);
}

void Processor::DrainEvents(uint32_t /*unused*/)
{
    const CSpinLockGuard lock(dpcLock_);
    while (eventCount_.Load() != 0) {
        const Event event = events_[readPosition_];
        readPosition_ = (readPosition_ + 1) % kEventCapacity;
        eventCount_.Decrement();

        // Starts and ends alternate; one that comes out of turn waits for its counterpart.
        if (event.kind == lastEvent_) {
            heldEvent_ = event;
            continue;
        }
        DispatchEvent(event);
        if (heldEvent_.kind != JobEvent::None) {
            DispatchEvent(Exchange(heldEvent_, Event{}));
        }
    }
}

void Processor::DispatchEvent(Event event)
{
    lastEvent_ = event.kind;
    if (event.kind == JobEvent::Started) {
        OnJobStarted();
    } else {
        OnJobEnded(event.status);
    }
}

void Processor::OnJobStarted()
{
    if (jobs_.IsEmpty()) {
        return;
    }
    current_ = jobs_.Pop();
    started_ = true;
    if (current_ != nullptr) {
        current_->OnAcquisitionStarted();
    }
    TryStartNext();
}

void Processor::OnJobEnded(uint32_t status)
{
    if (!started_) {
        return;
    }
    if (CChannel* channel = Exchange(current_, nullptr)) {
        channel->OnAcquisitionEnded(status);
    }
    started_ = false;
    --outstandingJobs_;
    TryStartNext();
}

void Processor::TryStartNext()
{
    const bool grabberHasRoom = outstandingJobs_ == (started_ ? 1 : 0);
    while (grabberHasRoom && !jobs_.IsEmpty()) {
        CChannel* channel = jobs_[0];
        switch (channel != nullptr ? channel->TryQueueJob() : JobOutcome::Dropped) {
        case JobOutcome::Queued: ++outstandingJobs_; return;
        case JobOutcome::Postponed: return;
        case JobOutcome::Dropped: jobs_.Pop(); break;
        }
    }
}

void Processor::Forget(const CChannel& channel)
{
    for (uint32_t position = 0; position < jobs_.Count(); ++position) {
        if (jobs_[position] == &channel) {
            jobs_[position] = nullptr;
        }
    }
    if (current_ == &channel) {
        current_ = nullptr;
    }
}

} // namespace Bt878
