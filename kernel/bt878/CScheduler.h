#pragma once

#include "CChannel.h"
#include "IoMonitor.h"
#include "Processor.h"
#include "SurfaceTable.h"

namespace Bt878 {

/// The hub of all acquisition: the processors, the channels, the surface records, the event lists and the
/// I/O subscriptions, with the timer that polls lines while anybody needs that.
///
/// Spin locks nest in this order: channel lock, a processor's DPC lock, then any one of the others.
class CScheduler {
public:
    CScheduler() = default;
    /// The channels must be gone.
    ~CScheduler();

    SurfaceTable& Surfaces() { return surfaces_; }
    IoMonitor& Io() { return io_; }

    // ---- Cards and channels; process context ----

    /// Makes a processor for each chip. On failure the card is no longer offered.
    bool AddCard(CKorvCard& card);
    /// No channel may be left on the card.
    void RemoveCard(const CKorvCard& card);
    Processor* FindProcessor(const CKorvCard& card, uint32_t grabber);

    /// Borrows the channel. False when its index is taken, or without memory.
    bool AddChannel(CChannel& channel);
    void RemoveChannel(const CChannel& channel);
    /// Guards the list of channels, and each channel's choice of processor.
    CSpinLock& ChannelLock() { return channelLock_; }
    /// IOCTL_TQ_CLUSTER_REQUEST; `reply` is filled by the two fetches.
    int32_t ServeCluster(const Protocol::ClusterRequest& request, Protocol::ClusterFetchReply& reply);

    // ---- Event lists; process context but for PostEvent ----

    /// Answers the index, or -1.
    int32_t CreateEventList(uint32_t owner);
    int32_t DeleteEventList(uint32_t index);
    int32_t WakeEventList(uint32_t index);
    /// Blocks. Answers Protocol::kNoEvent for a list that is missing, or was woken or deleted.
    KernelEvent WaitEvent(uint32_t index);
    void PostEvent(uint32_t index, const KernelEvent& event);
    void RemoveProcessEventLists(uint32_t owner);

    /// Counts a user of the poll timer in or out. Also at DPC level.
    void TimerUse(bool add);

private:
    void OnTimer();

    CEventListTable eventLists_;
    SurfaceTable surfaces_;
    IoMonitor io_{*this};

    CMutex processorMutex_;
    CAdvListObject<Processor> processors_;
    CSpinLock channelLock_;
    CAdvListObject<CChannel> channels_;

    CSpinLock timerLock_;
    uint32_t timerUsers_ = 0;
    CNotificationTimer<CScheduler> pollTimer_{this, &CScheduler::OnTimer};
};

} // namespace Bt878
