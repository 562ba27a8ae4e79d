#include "vantor-video-bridge-zanthe/video-bridge/IoMonitor.h"

namespace VideoBridge {
namespace {

/// Each of the four lines has one bit for every kind of event.
uint32_t BitsOfKind(uint32_t kind)
{
    constexpr uint32_t kBits[] = {0, 0x1212, 0x0909, 0x2424};
    return kind < sizeof kBits / sizeof kBits[0] ? kBits[kind] : 0;
}

} // namespace

void CIoMonitor::Enable()
{
    registers_.Write(kIoLinesEnabled, 0);
    registers_.Write(kIoLinesPending, kAllPending);
    registers_.Write(kViolationsPending, kAllPending);
    registers_.Write(kStopLinesPending, kAllPending);
    registers_.Write(kInterruptEnable, kEnableIoInterrupts);
    isAvailable_.Store(true);
}

int32_t CIoMonitor::Subscribe(const IoRequest& request)
{
    _TQIOCTL_IO_MONITOR wanted;
    if (!request.Read(wanted) || !IsAvailable())
        return kRefused;
    wanted.lineMask &= BitsOfKind(wanted.kind);
    COwned subscription(new (NonPagedPool) _TQIOCTL_IO_MONITOR(wanted));
    if (!subscription)
        return kRefused;

    CGuard guard(mutex_);
    // Edges from before the subscription are not reported.
    registers_.Write(kIoLinesPending, wanted.lineMask & ~enabledLines_);
    enabledLines_ |= wanted.lineMask;
    if (subscriptions_.AddEntry(subscription.Get()) < 0)
        return kRefused;
    subscription.Detach();
    registers_.Write(kIoLinesEnabled, enabledLines_);
    return kOk;
}

template <typename Condition>
bool CIoMonitor::RemoveIf(Condition condition)
{
    bool removed = false;
    for (uint32_t index = subscriptions_.Count(); index-- > 0;)
        removed |= subscriptions_.FreeEntryIf(index, condition);
    return removed;
}

int32_t CIoMonitor::Unsubscribe(const IoRequest& request)
{
    _TQIOCTL_IO_MONITOR unwanted;
    if (!request.Read(unwanted) || !IsAvailable())
        return kRefused;
    CGuard guard(mutex_);
    RemoveIf([&](const _TQIOCTL_IO_MONITOR& subscription) {
        return subscription.kind == unwanted.kind && subscription.owner == unwanted.owner &&
               subscription.line == unwanted.line;
    });
    EnableSubscribedLines();
    return kOk;
}

void CIoMonitor::ReleaseOwner(uint32_t ownerKey)
{
    CGuard guard(mutex_);
    const bool removed = RemoveIf([&](const _TQIOCTL_IO_MONITOR& subscription) {
        bool owned = false;
        eventLists_.With(subscription.owner,
                         [&](const CEventList& list) { owned = list.OwnerKey() == ownerKey; });
        return owned;
    });
    if (removed && IsAvailable())
        EnableSubscribedLines();
}

void CIoMonitor::EnableSubscribedLines()
{
    enabledLines_ = 0;
    for (uint32_t index = subscriptions_.Count(); index-- > 0;) {
        if (const _TQIOCTL_IO_MONITOR* subscription = subscriptions_[index])
            enabledLines_ |= subscription->lineMask;
    }
    registers_.Write(kIoLinesEnabled, enabledLines_);
}

void CIoMonitor::PostEvents()
{
    const uint32_t lines = AtomicFetchAndClear(&pending_);
    for (uint32_t index = 0; index < subscriptions_.Count(); ++index) {
        subscriptions_.With(index, [&](const _TQIOCTL_IO_MONITOR& subscription) {
            if (subscription.lineMask & lines)
                eventLists_.Post(subscription.owner,
                                 {Protocol::kEventIoLine, subscription.line, subscription.kind});
        });
    }
}

} // namespace VideoBridge
