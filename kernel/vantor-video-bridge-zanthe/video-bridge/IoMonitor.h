#pragma once

#include "framework/EventListTable.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

/// Turns edges on the board's I/O lines into events for the processes that subscribed to them.
class CIoMonitor {
public:
    CIoMonitor(const CMemoryResource& registers, CEventListTable& eventLists)
        : registers_(registers), eventLists_(eventLists)
    {
    }

    /// Silences and clears the lines, and accepts subscriptions from now on.
    void Enable();
    void Disable() { isAvailable_.Store(false); }
    bool IsAvailable() const { return isAvailable_.Load(); }

    int32_t Subscribe(const IoRequest& request);
    int32_t Unsubscribe(const IoRequest& request);
    /// Call while the file's event lists still exist.
    void ReleaseOwner(uint32_t ownerKey);

    /// Interrupt routine.
    void Latch(uint32_t lines) { AtomicOr(&pending_, lines); }
    /// Deferred routine.
    void PostEvents();

private:
    /// True when it removed a subscription. Call with the mutex held.
    template <typename Condition>
    bool RemoveIf(Condition condition);
    void EnableSubscribedLines();

    const CMemoryResource& registers_;
    CEventListTable& eventLists_;
    CAtomic<bool> isAvailable_;
    uint32_t pending_ = 0;

    CMutex mutex_; ///< held for every change of the two below
    CListObject<_TQIOCTL_IO_MONITOR, 256> subscriptions_;
    uint32_t enabledLines_ = 0;
};

} // namespace VideoBridge
