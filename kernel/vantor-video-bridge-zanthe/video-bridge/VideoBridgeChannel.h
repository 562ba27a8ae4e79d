#pragma once

#include "framework/BoardDevice.h"
#include "framework/EventListTable.h"
#include "framework/NotificationTimer.h"
#include "vantor-video-bridge-zanthe/common/SurfaceRing.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

using VideoBridgeCluster = Surfaces::CSurfaceRing;

/// What the channels of a board share.
struct ChannelContext {
    const CBoardDevice& device; ///< for its interrupt line
    const CMemoryResource& registers;
    CEventListTable& eventLists;
    CSpinLock lock{}; ///< the acquisition lock: guards channels, clusters and surface slots

    // Filled by the interrupt routine, with one bit for each grabber.
    uint32_t framesEnded = 0;
    uint32_t blocksEnded = 0;
    uint32_t errors = 0;

    /// Takes error bits, one for each input, to both grabbers of their inputs.
    void LatchErrors(uint32_t inputs) { AtomicOr(&errors, inputs | inputs << kInputCount); }
};

/// One grabber, filling the surfaces of a cluster. Each run posts kEventStartOfSequence before its first
/// other event and kEventEndOfSequence as its last.
///
/// Call everything with the acquisition lock held. Events are posted under it too, so that a frame's
/// event can never come after the end of its run.
class VideoBridgeChannel : CPinned {
public:
    VideoBridgeChannel(ChannelContext& context, uint32_t grabber);

    uint32_t Grabber() const { return grabber_; }
    bool IsRunning() const { return run_.running; }
    bool IsOwnedBy(uint32_t ownerKey) const { return cluster_ && ownerKey_ == ownerKey; }
    bool Uses(const VideoBridgeCluster& cluster) const { return cluster_ == &cluster; }
    bool HasEventList() const { return eventList_ != Surfaces::kNoCluster; }

    /// False when the cluster has no surface for the first frame.
    bool Start(VideoBridgeCluster& cluster, const ControlRequest& request, uint32_t ownerKey);
    /// A running frame still completes, and then finishes the stop.
    void Stop();
    /// The same, asked for by one of the board's stop lines. It acts once a run has delivered a frame.
    void StopByLine();
    /// Stops without an event of its own. False while the board is still in a frame.
    bool TryStopForClose();
    /// Drops the frame in progress and forgets the cluster.
    void Detach();

    /// During a stop it also drops the frame in progress, and the run then ends without an event.
    void ReleaseCurrentSurface();
    bool SetEventList(uint32_t index);
    void Post(const KernelEvent& event) const;

    /// Completes the frame that has ended, if the interrupt routine has seen one end.
    void ServiceEndOfFrame();
    void CancelTimeout() { timeout_.Cancel(); }

private:
    struct Run {
        bool running = false;
        bool stopping = false;      ///< the board has been given the stop code
        bool stopRequested = false; ///< the next frame is to be reported as the last
        bool startedPosted = false;
        bool failurePosted = false;
        int32_t current = Surfaces::kNoPosition;
        uint32_t framesRemaining = 0;
        uint32_t timeoutMs = 0;
    };

    void HandleTimeout();
    void DropStaleInterrupts();
    void CountFrame(bool failed);
    bool ArmNextFrame();
    void Arm(int32_t position);
    void ReportFrame(int32_t position, bool failed);
    void PostStartedOnce();
    void EndRun();

    bool IsStopped() const { return (context_.registers.Read(bank_.stopped) & 1u << bit_) != 0; }
    void WriteCode(Register reg, uint32_t code) const { context_.registers.Write(reg, code << codeShift_); }
    uint32_t* EndedWord()
    {
        return IsBridgeGrabber(grabber_) ? &context_.blocksEnded : &context_.framesEnded;
    }

    ChannelContext& context_;
    const uint32_t grabber_;
    const GrabberBank& bank_;
    const uint32_t codeShift_;
    const uint32_t bit_;
    CNotificationTimer<VideoBridgeChannel> timeout_{this, &VideoBridgeChannel::HandleTimeout};

    VideoBridgeCluster* cluster_ = nullptr;
    uint32_t eventList_ = Surfaces::kNoCluster;
    uint32_t ownerKey_ = 0;
    Run run_;
};

} // namespace VideoBridge
