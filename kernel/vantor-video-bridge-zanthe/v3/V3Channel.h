#pragma once

#include "framework/EventListTable.h"
#include "framework/NotificationTimer.h"
#include "vantor-video-bridge-zanthe/common/SurfaceRing.h"
#include "vantor-video-bridge-zanthe/v3/V3Registers.h"

namespace V3 {

class CV3Device;

/// Asks that a frame whose end carried the skip mark leave its surface free and go unreported.
constexpr uint32_t kDropSkippedFrames = 0x40;

/// One acquisition channel: the surfaces of its ring are filled one after another by the transfers the
/// start named. Channels 0 and 1 run on engine 0, and on the Orvane 2 and 3 on engine 1; the others
/// can be started and stopped, but never see a frame.
///
/// Call everything with the device's channel lock held, except where said.
class DmaChannel : CPinned {
public:
    DmaChannel(CV3Device& device, uint32_t number, uint32_t engine);

    uint32_t Number() const { return number_; }
    uint32_t Engine() const { return engine_; }
    bool IsActive() const { return active_; }
    bool IsOwnedBy(uint32_t ownerKey) const { return active_ && ownerKey_ == ownerKey; }
    Surfaces::CSurfaceRing& Ring() { return ring_; }

    /// Takes over the transfers in `set`; the former ones come back in it. False when no surface is free.
    bool Start(const ControlRequest& request, COwned<Surfaces::TransferSet>& set, uint32_t ownerKey);
    /// Stops the board's transfer and frees the surface being filled, unless `keepSurface`.
    void Stop(bool keepSurface);
    void SetEventList(int32_t index) { eventList_ = index; }
    int32_t EventList() const { return eventList_; }
    void ForgetEventList(int32_t index);
    void Post(uint32_t signal, uint32_t value = 0, uint32_t value2 = 0) const;

    /// The main routine's work. The first answers whether the time-out is to be cancelled, which is
    /// done after the lock is let go.
    bool HandleChannelEvents(uint32_t events);
    void FinishTransfer();

    /// Takes out a deleted transfer of a stopped channel; see CSurfaceRing::TakeDeleted.
    bool TakeDeleted(Surfaces::TransferRef& transfer) { return !active_ && ring_.TakeDeleted(transfer); }
    /// Forgets everything of the last run, as a firmware load does.
    void Clear();
    /// Process context, without the lock.
    void CancelTimer() { timer_.Cancel(); }

private:
    /// Arms the next surface, or the fallback transfer when none is free.
    void ArmNext();
    Surfaces::Transfer* EngineTransfer(Surfaces::Transfer* transfer) const;
    void OnTimeout();

    CV3Device& device_;
    const uint32_t number_;
    const uint32_t engine_;
    CNotificationTimer<DmaChannel> timer_{this, &DmaChannel::OnTimeout};
    Surfaces::CSurfaceRing ring_;

    bool active_ = false;
    uint32_t ownerKey_ = 0;
    int32_t eventList_ = -1;
    uint32_t timeoutMs_ = 0xFFFFFFFF;
    int32_t current_ = Surfaces::kNoPosition;
    uint64_t startTicks_ = 0;
    uint64_t durationTicks_ = 0;
    CAtomic<int32_t> pending_;
    bool lastFrame_ = false;
    bool sequenceEndSeen_ = false;
    bool deferred15_ = false;
    bool deferred16_ = false;
    bool skip_ = false;
};

} // namespace V3
