#pragma once

#include "CAdvListObject.h"
#include "CKorvCard.h"
#include "framework/EventListTable.h"

namespace Bt878 {

class CScheduler;

/// One subscription: a line, and the change that is of interest.
struct _IO_DETAIL {
    uint32_t mask;
    uint32_t line;
    LineState kind;
};

/// The subscriptions of one event list to the lines of one register.
struct _MONITORED_IO {
    ~_MONITORED_IO() { details.DeleteAll(); }

    CKorvCard* card;
    uint32_t grabber;
    uint32_t address;
    uint32_t eventList;
    bool interruptDriven = false;
    uint32_t lastValue = 0;
    CAdvListObject<_IO_DETAIL> details = {};
};

/// Turns changes of I/O lines into events for those who subscribed. Cards that cannot report changes
/// themselves are polled from the scheduler's timer.
class IoMonitor final : private IoListener {
public:
    explicit IoMonitor(CScheduler& scheduler) : scheduler_(scheduler) {}
    ~IoMonitor() { entries_.DeleteAll(); }

    // Process context.
    int32_t AddIoMonitor(CKorvCard& card, uint32_t grabber, const _TQIOCTL_IO_MONITOR& subscription);
    void RemoveIoMonitor(CKorvCard& card, uint32_t grabber, const _TQIOCTL_IO_MONITOR& subscription);
    void RemoveEventList(uint32_t eventList);
    void RemoveCard(const CKorvCard& card);

    void PollIo();

private:
    void OnIoEvent(uint32_t value, CKorvCard& card) override;
    void Post(const _MONITORED_IO& entry, const _IO_DETAIL& detail, LineState state);

    // These need the mutex.
    _MONITORED_IO* Find(const CKorvCard& card, uint32_t grabber, const _TQIOCTL_IO_MONITOR& subscription);
    _MONITORED_IO* CreateEntry(CKorvCard& card, uint32_t grabber, const _TQIOCTL_IO_MONITOR& subscription);
    bool IsSignalling(const CKorvCard& card) const;
    void DeleteEntry(_MONITORED_IO* entry);
    void StopWatching(const _MONITORED_IO& entry);

    CScheduler& scheduler_;
    CMutex changeMutex_; ///< one change at a time, since a card blocks while it sets its signalling up
    CSpinLock lock_;     ///< changing the entries needs both; reading them, either
    CAdvListObject<_MONITORED_IO> entries_;
};

} // namespace Bt878
