#include "IoMonitor.h"

#include "CScheduler.h"
#include "I2CDevices.h"

namespace Bt878 {
namespace {

uint32_t DetailKey(const _TQIOCTL_IO_MONITOR& subscription)
{
    constexpr uint32_t kKindCount = 4;
    return subscription.line * kKindCount + subscription.kind;
}

bool Wants(const _IO_DETAIL& detail, LineState state)
{
    return detail.kind == LineState::Any || detail.kind == state;
}

uint32_t ReadIoLines(const _MONITORED_IO& entry)
{
    uint32_t value = 0;
    entry.card->ReadGrabberRegister(entry.grabber, RegisterOfLine(entry.address), value);
    return value;
}

} // namespace

int32_t IoMonitor::AddIoMonitor(CKorvCard& card, uint32_t grabber, const _TQIOCTL_IO_MONITOR& subscription)
{
    const _IO_DETAIL wanted{subscription.lineMask, subscription.line,
                            static_cast<LineState>(subscription.kind)};
    COwned<_IO_DETAIL> detail(new (NonPagedPool) _IO_DETAIL(wanted));
    if (!detail) {
        return kNoMemory;
    }

    const CGuard change(changeMutex_);
    _MONITORED_IO* entry = Find(card, grabber, subscription);
    if (entry == nullptr && (entry = CreateEntry(card, grabber, subscription)) == nullptr) {
        return kNoMemory;
    }
    {
        const CSpinLockGuard lock(lock_);
        if (_IO_DETAIL* known = entry->details[DetailKey(subscription)]) {
            *known = wanted;
            return 0;
        }
        if (entry->details.AddEntry(detail.Get(), DetailKey(subscription))) {
            detail.Detach();
            return 0;
        }
    }
    if (entry->details.Count() == 0) {
        DeleteEntry(entry);
    }
    return kNoMemory;
}

void IoMonitor::RemoveIoMonitor(CKorvCard& card, uint32_t grabber, const _TQIOCTL_IO_MONITOR& subscription)
{
    const CGuard change(changeMutex_);
    _MONITORED_IO* entry = Find(card, grabber, subscription);
    if (entry == nullptr) {
        return;
    }
    COwned<_IO_DETAIL> detail;
    {
        const CSpinLockGuard lock(lock_);
        detail.Reset(entry->details.FreeEntry(DetailKey(subscription)));
    }
    if (entry->details.Count() == 0) {
        DeleteEntry(entry);
    }
}

void IoMonitor::RemoveEventList(uint32_t eventList)
{
    const CGuard change(changeMutex_);
    while (_MONITORED_IO* entry =
               entries_.Find([&](const _MONITORED_IO& e) { return e.eventList == eventList; })) {
        DeleteEntry(entry);
    }
}

void IoMonitor::RemoveCard(const CKorvCard& card)
{
    const CGuard change(changeMutex_);
    while (_MONITORED_IO* entry = entries_.Find([&](const _MONITORED_IO& e) { return e.card == &card; })) {
        DeleteEntry(entry);
    }
}

_MONITORED_IO* IoMonitor::Find(const CKorvCard& card, uint32_t grabber,
                               const _TQIOCTL_IO_MONITOR& subscription)
{
    return entries_.Find([&](const _MONITORED_IO& entry) {
        return entry.card == &card && entry.grabber == grabber &&
               entry.address == subscription.interruptRegister && entry.eventList == subscription.owner;
    });
}

_MONITORED_IO* IoMonitor::CreateEntry(CKorvCard& card, uint32_t grabber,
                                      const _TQIOCTL_IO_MONITOR& subscription)
{
    COwned<_MONITORED_IO> entry(
        new (NonPagedPool) _MONITORED_IO{&card, grabber, subscription.interruptRegister, subscription.owner});
    if (!entry) {
        return nullptr;
    }
    entry->interruptDriven = IsSignalling(card) || card.RegisterIoSignalisation(this);
    if (!entry->interruptDriven) {
        entry->lastValue = ReadIoLines(*entry);
        scheduler_.TimerUse(true);
    }
    {
        const CSpinLockGuard lock(lock_);
        if (entries_.AddEntry(entry.Get()) >= 0) {
            return entry.Detach();
        }
    }
    StopWatching(*entry);
    return nullptr;
}

bool IoMonitor::IsSignalling(const CKorvCard& card) const
{
    return entries_.Find([&](const _MONITORED_IO& e) { return e.card == &card && e.interruptDriven; }) !=
           nullptr;
}

void IoMonitor::DeleteEntry(_MONITORED_IO* entry)
{
    {
        const CSpinLockGuard lock(lock_);
        entries_.Take([&](const _MONITORED_IO& listed) { return &listed == entry; });
    }
    StopWatching(*entry);
    delete entry;
}

void IoMonitor::StopWatching(const _MONITORED_IO& entry)
{
    if (!entry.interruptDriven) {
        scheduler_.TimerUse(false);
    } else if (!IsSignalling(*entry.card)) {
        entry.card->RegisterIoSignalisation(nullptr);
    }
}

void IoMonitor::PollIo()
{
    const CSpinLockGuard lock(lock_);
    for (_MONITORED_IO& entry : entries_) {
        if (entry.interruptDriven) {
            continue;
        }
        const uint32_t value = ReadIoLines(entry);
        const uint32_t changed = value ^ Exchange(entry.lastValue, value);
        for (const _IO_DETAIL& detail : entry.details) {
            const LineState state = (value & detail.mask) != 0 ? LineState::High : LineState::Low;
            if ((changed & detail.mask) != 0 && Wants(detail, state)) {
                Post(entry, detail, state);
            }
        }
    }
}

void IoMonitor::OnIoEvent(uint32_t value, CKorvCard& card)
{
    const CSpinLockGuard lock(lock_);
    for (const _MONITORED_IO& entry : entries_) {
        if (entry.card != &card || !entry.interruptDriven) {
            continue;
        }
        for (const _IO_DETAIL& detail : entry.details) {
            const uint32_t bits = PsocValue(value) & detail.mask;
            if ((bits & kPsocHighBits) != 0 && Wants(detail, LineState::High)) {
                Post(entry, detail, LineState::High);
            } else if ((bits & kPsocLowBits) != 0 && Wants(detail, LineState::Low)) {
                Post(entry, detail, LineState::Low);
            } else if ((bits & kPsocOpenBits) != 0 && Wants(detail, LineState::Open)) {
                Post(entry, detail, LineState::Open);
            }
        }
    }
}

void IoMonitor::Post(const _MONITORED_IO& entry, const _IO_DETAIL& detail, LineState state)
{
    scheduler_.PostEvent(entry.eventList,
                         {Protocol::kEventIoLine, detail.line, static_cast<uint32_t>(state)});
}

} // namespace Bt878
