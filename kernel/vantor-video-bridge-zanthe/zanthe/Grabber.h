#pragma once

#include "framework/EventListTable.h"
#include "framework/NotificationTimer.h"
#include "vantor-video-bridge-zanthe/common/SurfaceRing.h"
#include "vantor-video-bridge-zanthe/zanthe/Registers.h"

namespace Zanthe {

enum TriggerState : uint32_t { kTriggerIdle, kTriggerSeen, kInFrame };

constexpr uint32_t kNoTimeout = 0xFFFFFFFF;

/// What a grabber needs of its device beyond the registers: steps that run apart from the interrupt
/// routine, which shares the device's record of what the board reported.
class IGrabberDevice {
public:
    /// Writes the transfer-control register, and notes which run bits it cleared outside `mask`.
    virtual void WriteTransferControl(uint32_t value, uint32_t mask) = 0;
    /// Acknowledges and forgets the status of `connector`, the board's reports on it and the finished
    /// chain of `grabber` that are still waiting for the deferred routines, and answers that status. What a
    /// lost interrupt left behind would otherwise be taken for the first events of the next run.
    virtual uint32_t DiscardLeftovers(uint32_t connector, uint32_t grabber) = 0;

protected:
    ~IGrabberDevice() = default;
};

/// What the grabbers of a board share.
struct GrabberContext {
    const CMemoryResource& registers;
    CEventListTable& eventLists;
    IGrabberDevice& device;
    CSpinLock lock{}; ///< the grabber lock: guards grabbers, rings and surface slots
};

/// One of the board's three grabbers, which fills the surfaces of its ring from one source.
///
/// Call everything but the timer routine with the grabber lock held.
class CGrabber : CPinned {
public:
    CGrabber(GrabberContext& context, uint32_t number);

    uint32_t Number() const { return number_; }
    bool IsRunning() const { return running_; }
    bool IsOwnedBy(uint32_t ownerKey) const { return ownerKey_ == ownerKey; }
    uint32_t Connector() const { return connector_; }
    uint32_t SourceIndex() const { return sourceIndex_; }
    bool HasEventList() const { return eventList_ >= 0; }
    Surfaces::CSurfaceRing& Ring() { return ring_; }
    CNotificationEvent& ConnectorEvent() { return connectorEvent_; }

    struct StartSettings {
        uint32_t ownerKey;
        int32_t eventList;
        uint32_t startPosition;
        uint32_t clusterId;
        uint32_t clusterFlags;
        uint32_t timeoutMs;
        uint32_t sourceIndex;
    };
    /// Takes the ring's first free surface and runs. False, and idle, when there is none.
    bool Start(Framework::COwned<Surfaces::TransferSet>& set, const StartSettings& settings);
    /// Frees the surface in progress.
    void Stop();
    void Connect(uint32_t connector) { connector_ = connector; }
    bool SetEventList(int32_t eventList);
    enum class Restart { Done, NotNow, Refused };
    /// Cluster sub-request 0: runs on at once into that surface when it is free and no frame has
    /// begun. NotNow when it is free but the grabber is idle or in a frame.
    Restart RestartOn(int32_t position);
    /// Stops the board's engine for this grabber without an event; for a closing file.
    void StopForClose();
    /// Back to the state after construction, for a board that has been configured again.
    void Reset();

    // The deferred routines' halves.
    void OnConnectorStatus(uint32_t status);
    void OnTransferDone();
    void OnTimingStatus() { PostIfRunning({Protocol::kEventTriggerViolation, 0, 0}); }
    void OnStoppedByBoard();

    void Post(const KernelEvent& event) const;
    void CancelTimeout() { timeout_.Cancel(); }

private:
    void HandleTimeout();
    void PostIfRunning(const KernelEvent& event) const;
    void Program(const Surfaces::Transfer& transfer);
    void ArmTimeout();
    void UpdateTriggerState(uint32_t status);

    GrabberContext& context_;
    const uint32_t number_;
    const uint32_t shift_;
    Surfaces::CSurfaceRing ring_;
    CNotificationEvent connectorEvent_;
    CNotificationTimer<CGrabber> timeout_{this, &CGrabber::HandleTimeout};

    uint32_t ownerKey_ = 0;
    bool running_ = false;
    int32_t current_ = Surfaces::kNoPosition;
    int32_t eventList_ = -1;
    uint32_t timeoutMs_ = kNoTimeout;
    uint32_t sourceBit_ = 0;
    uint32_t sourceIndex_ = 0;
    uint32_t connector_ = 0;
    uint64_t startOfFrameTicks_ = 0;
    uint64_t frameDurationTicks_ = 0;
    int32_t framesPending_ = 0;
    bool stopRequested_ = false;
    bool endPending_ = false;
    bool startedPosted_ = false;
    uint32_t triggerState_ = kTriggerIdle;
};

} // namespace Zanthe
