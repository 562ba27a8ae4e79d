#include "CScheduler.h"

namespace Bt878 {
namespace {

constexpr uint32_t kPollPeriodMs = 15;

} // namespace

CScheduler::~CScheduler()
{
    processors_.DeleteAll();
}

// ---- Cards and channels ----

bool CScheduler::AddCard(CKorvCard& card)
{
    const CGuard lock(processorMutex_);
    for (uint32_t chip = 0; chip < card.GetNumberOfDevices(); ++chip) {
        CGrabber* grabber = card.Grabber(chip);
        COwned<Processor> processor(grabber != nullptr ? new (NonPagedPool) Processor(card, *grabber)
                                                       : nullptr);
        if (!processor || processors_.AddEntry(processor.Get()) < 0) {
            card.DontExpose();
            return false;
        }
        processor.Detach();
    }
    return true;
}

void CScheduler::RemoveCard(const CKorvCard& card)
{
    io_.RemoveCard(card);
    const CGuard lock(processorMutex_);
    while (Processor* processor = processors_.Take([&](const Processor& p) { return &p.Card() == &card; })) {
        delete processor;
    }
}

Processor* CScheduler::FindProcessor(const CKorvCard& card, uint32_t grabber)
{
    const CGuard lock(processorMutex_);
    return processors_.Find([&](const Processor& p) { return &p.Grabber() == card.Grabber(grabber); });
}

bool CScheduler::AddChannel(CChannel& channel)
{
    const CSpinLockGuard lock(channelLock_);
    return channels_.AddEntry(&channel, channel.Header().channel);
}

void CScheduler::RemoveChannel(const CChannel& channel)
{
    const CSpinLockGuard lock(channelLock_);
    channels_.FreeEntry(channel.Header().channel);
}

int32_t CScheduler::ServeCluster(const Protocol::ClusterRequest& request, Protocol::ClusterFetchReply& reply)
{
    using Protocol::ClusterOperation;

    const CSpinLockGuard lock(channelLock_);
    CChannel* channel = channels_[request.cluster];
    if (channel == nullptr) {
        const bool needsNoAnswer =
            request.operation == ClusterOperation::Release || request.operation == ClusterOperation::SetFlags;
        return ResultOf(needsNoAnswer);
    }
    SurfaceRing& surfaces = channel->Surfaces();
    switch (request.operation) {
    case ClusterOperation::SetNextPosition: return surfaces.SetNextPosition(request.position);
    case ClusterOperation::FetchNewest:
    case ClusterOperation::FetchOldest: reply = surfaces.FetchFilled(request); return 0;
    case ClusterOperation::Release: surfaces.ReleaseSurface(request); return 0;
    case ClusterOperation::SetFlags: surfaces.SetFlags(request.flags); return 0;
    }
    return kRefused;
}

// ---- Event lists ----

int32_t CScheduler::CreateEventList(uint32_t owner)
{
    const auto list = CRef<CEventList>::Adopt(new (NonPagedPool) CEventList(owner));
    return list ? eventLists_.AddEntry(list.Get()) : kRefused;
}

int32_t CScheduler::DeleteEventList(uint32_t index)
{
    io_.RemoveEventList(index);
    return eventLists_.FreeEntry(index) ? 0 : kInvalid;
}

int32_t CScheduler::WakeEventList(uint32_t index)
{
    return eventLists_.With(index, [](CEventList& list) { list.Wake(); }) ? 0 : kInvalid;
}

KernelEvent CScheduler::WaitEvent(uint32_t index)
{
    const CRef<CEventList> list = eventLists_.Acquire(index);
    return list ? list->WaitForEvent() : Protocol::kNoEvent;
}

void CScheduler::PostEvent(uint32_t index, const KernelEvent& event)
{
    eventLists_.Post(static_cast<int32_t>(index), event);
}

void CScheduler::RemoveProcessEventLists(uint32_t owner)
{
    for (uint32_t index = eventLists_.Count(); index-- > 0;) {
        const CRef<CEventList> list = eventLists_.Acquire(index);
        if (list && list->OwnerKey() == owner) {
            DeleteEventList(index);
        }
    }
}

// ---- Polling ----

void CScheduler::TimerUse(bool add)
{
    const CSpinLockGuard lock(timerLock_);
    if (add && ++timerUsers_ == 1) {
        pollTimer_.SetOnce(kPollPeriodMs);
    } else if (!add && --timerUsers_ == 0) {
        pollTimer_.Cancel();
    }
}

void CScheduler::OnTimer()
{
    {
        const CSpinLockGuard lock(channelLock_);
        for (CChannel& channel : channels_) {
            channel.Poll();
        }
    }
    io_.PollIo();

    const CSpinLockGuard lock(timerLock_);
    if (timerUsers_ != 0) {
        pollTimer_.SetOnce(kPollPeriodMs);
    }
}

} // namespace Bt878
