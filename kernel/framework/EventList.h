#pragma once

#include "framework/Locks.h"
#include "framework/SharedObject.h"
#include "protocol/GenericRequests.h"

namespace Framework {

/// The bounded queue through which a process hears of a board's events.
class CEventList : public CSharedObject {
public:
    static constexpr uint32_t kSignalCount = Protocol::kKernelSignalCount;

    explicit CEventList(uint32_t ownerKey) : CSharedObject(ownerKey) {}

    /// False, and the record is dropped, when the ring is full, the signal has used up its share of
    /// it, or there is no such signal. Any context.
    bool AddEvent(uint32_t signal, uint32_t value, uint32_t value2);
    /// Takes the oldest record. When there is none it answers false, and the next Wait blocks.
    bool GetEvent(uint32_t& signal, uint32_t& value, uint32_t& value2);
    void Flush();

    /// Blocks until a record may be there, the list is woken or closed, or the process gets a signal.
    bool Wait() { return event_.Wait(); }
    void Wake() { event_.Set(); }
    /// Waits, then answers the oldest record, or Protocol::kNoEvent. Hold a reference meanwhile.
    KernelEvent WaitForEvent();

    /// Drops the records and releases every waiter, now and from now on.
    void Close();
    void OnUnlisted() override { Close(); }

private:
    static constexpr uint32_t kCapacity = 40;

    CSpinLock lock_;
    uint32_t pendingCounts_[kSignalCount]{};
    uint32_t queuedCount_ = 0;
    uint32_t head_ = 0;
    bool isClosed_ = false;
    KernelEvent ring_[kCapacity]{};
    CNotificationEvent event_;
};

} // namespace Framework
