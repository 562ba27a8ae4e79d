#include "vantor-video-bridge-zanthe/video-bridge/VideoBridgeChannel.h"

#include "framework/CriticalSection.h"

using Surfaces::kNoPosition;

namespace VideoBridge {
namespace {

uint32_t PlaceInBank(uint32_t grabber)
{
    return IsBridgeGrabber(grabber) ? LaneOfGrabber(grabber) : InputOfGrabber(grabber);
}

} // namespace

VideoBridgeChannel::VideoBridgeChannel(ChannelContext& context, uint32_t grabber)
    : context_(context),
      grabber_(grabber),
      bank_(kGrabberBanks[grabber / kInputCount]),
      codeShift_(2 * PlaceInBank(grabber)),
      bit_(bank_.firstBit + PlaceInBank(grabber))
{
}

bool VideoBridgeChannel::Start(VideoBridgeCluster& cluster, const ControlRequest& request, uint32_t ownerKey)
{
    cluster_ = &cluster;
    eventList_ = request.eventList;
    ownerKey_ = ownerKey;
    run_ = {.framesRemaining = request.grabCount, .timeoutMs = request.timeoutMs};

    // With every surface lent or kept, the first frames go to the fallback, as any later one would: what
    // the last run filled and nobody has taken yet never holds back a start.
    const int32_t position = cluster.SelectNext();
    if (position == kNoPosition && !cluster.Fallback())
        return false;
    DropStaleInterrupts();
    run_.running = true;
    WriteCode(bank_.command, kCodeRun);
    Arm(position);
    return true;
}

/// What the previous run left behind must not count for this one's first frame. Apart from the interrupt
/// routine, which may have taken a frame end off the board and not yet latched it.
void VideoBridgeChannel::DropStaleInterrupts()
{
    RunApartFromInterrupt(context_.device.InterruptHandle(), [this] {
        context_.registers.Write(bank_.endPending, 1u << bit_);
        AtomicTestAndClearBit(EndedWord(), bit_);
        if (IsBridgeGrabber(grabber_))
            return;

        // The input's other grabber still has to hear of an error.
        const uint32_t error = context_.registers.Read(kErrorsPending) & 1u << InputOfGrabber(grabber_);
        context_.registers.Write(kErrorsPending, error);
        context_.LatchErrors(error);
        AtomicTestAndClearBit(&context_.errors, grabber_);
    });
}

void VideoBridgeChannel::Arm(int32_t position)
{
    if (position != kNoPosition)
        cluster_->BeginFilling(position);
    run_.current = position;
    if (run_.timeoutMs != 0 && run_.timeoutMs != kNoTimeout)
        timeout_.SetOnceIfNotRunning(run_.timeoutMs);

    const Surfaces::Transfer& transfer =
        position != kNoPosition ? *cluster_->At(position) : *cluster_->Fallback();
    context_.registers.Write(kFirstDescriptor.At(grabber_, kFirstDescriptorStride),
                             transfer.AddressOf(transfer.firstSlot) & kFirstDescriptorMask);
    WriteCode(bank_.control, kCodeRun);
}

void VideoBridgeChannel::ServiceEndOfFrame()
{
    if (!AtomicTestAndClearBit(EndedWord(), bit_) || !run_.running)
        return;
    timeout_.Cancel();
    const int32_t finished = run_.current;
    run_.current = kNoPosition;
    cluster_->FinishFilling(finished);
    PostStartedOnce();

    const bool failed = !IsBridgeGrabber(grabber_) && AtomicTestAndClearBit(&context_.errors, grabber_);
    CountFrame(failed);
    const bool goesOn = ArmNextFrame();
    ReportFrame(finished, failed);
    if (!goesOn)
        EndRun();
}

void VideoBridgeChannel::CountFrame(bool failed)
{
    const bool wasLast = run_.framesRemaining == 1;
    run_.stopRequested |= wasLast;
    if (wasLast || failed) {
        WriteCode(bank_.command, kCodeStop);
        run_.stopping = true;
    }
    if (run_.framesRemaining != 0 && run_.framesRemaining != kEndless)
        --run_.framesRemaining;
}

/// False when the board has stopped.
bool VideoBridgeChannel::ArmNextFrame()
{
    // A run of no frames has delivered one, and now waits to be stopped.
    if (!run_.stopping && run_.framesRemaining == 0)
        return true;
    if (IsStopped())
        return false;
    Arm(run_.stopping ? kNoPosition : cluster_->SelectNext());
    return true;
}

void VideoBridgeChannel::ReportFrame(int32_t position, bool failed)
{
    if (run_.stopRequested)
        Post({Protocol::kEventLastFrame, 0, 0});
    if (!failed && (run_.stopRequested || !run_.stopping))
        Post({Protocol::kEventSurfaceFilled, static_cast<uint32_t>(position), 0});
    run_.stopRequested = false;

    if (failed && !run_.failurePosted) {
        Post({Protocol::kEventFailure, kFrameError, 0});
        run_.failurePosted = true;
    }
}

void VideoBridgeChannel::Stop()
{
    const bool wasStopped = IsStopped();
    WriteCode(bank_.command, kCodeStop);
    timeout_.Cancel();
    // A board that had stopped already has ended a frame, which will end the run.
    if (wasStopped || !run_.running)
        return;
    if (IsStopped()) {
        PostStartedOnce();
        EndRun();
    } else {
        run_.stopping = true;
        run_.stopRequested = true;
    }
}

void VideoBridgeChannel::StopByLine()
{
    if (run_.startedPosted)
        Stop();
}

void VideoBridgeChannel::HandleTimeout()
{
    CDpcSpinLockGuard guard(context_.lock);
    if (!run_.running)
        return;
    const bool wasStopped = IsStopped();
    WriteCode(bank_.command, kCodeStop);
    if (wasStopped)
        return;

    // The surface is about to be free, so a frame that has begun must not go on into it.
    WriteCode(bank_.control, kCodeStop);
    PostStartedOnce();
    Post({Protocol::kEventFailure, kTimedOut, 0});
    EndRun();
}

bool VideoBridgeChannel::TryStopForClose()
{
    if (!run_.running)
        return true;
    timeout_.Cancel();
    WriteCode(bank_.command, kCodeStop);
    run_.stopping = true;
    return IsStopped();
}

void VideoBridgeChannel::Detach()
{
    timeout_.Cancel();
    WriteCode(bank_.control, kCodeStop);
    if (cluster_)
        cluster_->AbandonFilling(run_.current);
    run_ = {};
    cluster_ = nullptr;
}

void VideoBridgeChannel::EndRun()
{
    cluster_->AbandonFilling(run_.current);
    run_.current = kNoPosition;
    run_.running = false;
    Post({Protocol::kEventEndOfSequence, 0, 0});
}

void VideoBridgeChannel::ReleaseCurrentSurface()
{
    // Whoever gives up waiting for a stop may free the memory next, so the last frame must not arrive.
    if (run_.running && run_.stopping)
        Detach();
    else if (cluster_)
        cluster_->AbandonFilling(run_.current);
}

bool VideoBridgeChannel::SetEventList(uint32_t index)
{
    if (run_.running)
        return false;
    eventList_ = index;
    return true;
}

void VideoBridgeChannel::PostStartedOnce()
{
    if (!run_.startedPosted)
        Post({Protocol::kEventStartOfSequence, 0, 0});
    run_.startedPosted = true;
}

void VideoBridgeChannel::Post(const KernelEvent& event) const
{
    context_.eventLists.Post(static_cast<int32_t>(eventList_), event);
}

} // namespace VideoBridge
