#include "framework/EventList.h"

namespace Framework {
namespace {

/// How many records of each signal may be queued at once.
constexpr uint32_t kSignalLimits[CEventList::kSignalCount] = {2, 4096, 2, 2, 2, 2, 2, 2,  2, 2,
                                                              2, 2,    2, 2, 2, 2, 2, 78, 2, 2};

} // namespace

bool CEventList::AddEvent(uint32_t signal, uint32_t value, uint32_t value2)
{
    if (signal >= kSignalCount)
        return false;
    CSpinLockGuard guard(lock_);
    if (isClosed_ || queuedCount_ == kCapacity || pendingCounts_[signal] >= kSignalLimits[signal])
        return false;
    ring_[(head_ + queuedCount_) % kCapacity] = {signal, value, value2};
    ++queuedCount_;
    ++pendingCounts_[signal];
    event_.Set();
    return true;
}

bool CEventList::GetEvent(uint32_t& signal, uint32_t& value, uint32_t& value2)
{
    CSpinLockGuard guard(lock_);
    if (queuedCount_ == 0) {
        if (!isClosed_)
            event_.Clear();
        return false;
    }
    const KernelEvent& oldest = ring_[head_];
    signal = oldest.signal;
    value = oldest.value;
    value2 = oldest.value2;
    head_ = (head_ + 1) % kCapacity;
    --queuedCount_;
    --pendingCounts_[signal];
    return true;
}

void CEventList::Flush()
{
    CSpinLockGuard guard(lock_);
    queuedCount_ = 0;
    OsMemSet(pendingCounts_, 0, sizeof pendingCounts_);
}

KernelEvent CEventList::WaitForEvent()
{
    Wait();
    KernelEvent event = Protocol::kNoEvent;
    GetEvent(event.signal, event.value, event.value2);
    return event;
}

void CEventList::Close()
{
    {
        CSpinLockGuard guard(lock_);
        isClosed_ = true;
    }
    Flush();
    Wake();
}

} // namespace Framework
