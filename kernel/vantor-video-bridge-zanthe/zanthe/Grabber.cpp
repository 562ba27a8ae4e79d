#include "vantor-video-bridge-zanthe/zanthe/Grabber.h"

using Surfaces::kNoPosition;

namespace Zanthe {

CGrabber::CGrabber(GrabberContext& context, uint32_t number)
    : context_(context), number_(number), shift_(kGrabberShift * number)
{
}

bool CGrabber::Start(Framework::COwned<Surfaces::TransferSet>& set, const StartSettings& settings)
{
    ownerKey_ = settings.ownerKey;
    eventList_ = settings.eventList;
    timeoutMs_ = settings.timeoutMs;
    sourceIndex_ = settings.sourceIndex;
    sourceBit_ = 1u << settings.sourceIndex;
    framesPending_ = 0;
    stopRequested_ = endPending_ = startedPosted_ = false;
    current_ = kNoPosition;
    ring_.Assign(set, settings.clusterId, settings.clusterFlags, settings.startPosition);

    // With every surface lent or kept, the first frames go to the fallback, as any later one would: what
    // the last run filled and nobody has taken yet never holds back a start.
    const int32_t position = ring_.SelectNext();
    const Surfaces::Transfer* transfer = position != kNoPosition ? ring_.At(position) : ring_.Fallback();
    if (!transfer)
        return false;
    if (position != kNoPosition)
        ring_.BeginFilling(position);
    current_ = position;
    // Idle, the grabber ignored all but the wake-up; its connector may have reported since.
    if (context_.device.DiscardLeftovers(connector_, number_) & kWakeGrabber)
        connectorEvent_.Set();
    // Running goes up first: a short frame can end before the start write returns.
    running_ = true;
    Program(*transfer);
    return true;
}

void CGrabber::Program(const Surfaces::Transfer& transfer)
{
    context_.registers.Write(kFirstDescriptor.At(number_, kFirstDescriptorStride),
                             transfer.AddressOf(transfer.firstSlot));
    context_.device.WriteTransferControl((sourceBit_ | kRunBit) << shift_, 0);
}

void CGrabber::Stop()
{
    running_ = false;
    timeout_.Cancel();
    context_.device.WriteTransferControl(kStopBit << shift_, kRunAndStop << shift_);
    ring_.AbandonFilling(current_);
    current_ = kNoPosition;
}

void CGrabber::StopForClose()
{
    Stop();
    ownerKey_ = 0;
}

void CGrabber::Reset()
{
    running_ = false;
    timeout_.Cancel();
    current_ = kNoPosition;
    eventList_ = -1;
    timeoutMs_ = kNoTimeout;
    connector_ = 0;
    startOfFrameTicks_ = frameDurationTicks_ = 0;
    triggerState_ = kTriggerIdle;
}

bool CGrabber::SetEventList(int32_t eventList)
{
    if (running_)
        return false;
    eventList_ = eventList;
    return true;
}

CGrabber::Restart CGrabber::RestartOn(int32_t position)
{
    const Surfaces::Transfer* transfer = position < 0 ? ring_.Fallback() : ring_.At(position);
    if (!transfer || (transfer->Surface() && transfer->Surface()->state != Protocol::BufferState::Free))
        return Restart::Refused;
    if (!running_ || triggerState_ != kTriggerIdle)
        return Restart::NotNow;
    ring_.AbandonFilling(current_);
    current_ = position < 0 ? kNoPosition : position;
    if (position >= 0)
        ring_.BeginFilling(position);
    running_ = false;
    context_.device.WriteTransferControl(kStopBit << shift_, kRunAndStop << shift_);
    running_ = true;
    Program(*transfer);
    return Restart::Done;
}

void CGrabber::OnTransferDone()
{
    if (!running_) {
        current_ = kNoPosition;
        return;
    }
    const int32_t finished = current_;
    ring_.FinishFilling(finished);

    const int32_t next = stopRequested_ ? kNoPosition : ring_.SelectNext();
    const Surfaces::Transfer* transfer = next != kNoPosition ? ring_.At(next) : ring_.Fallback();
    current_ = kNoPosition;
    if (transfer) {
        Program(*transfer);
        if (next != kNoPosition) {
            ring_.BeginFilling(next);
            current_ = next;
        }
    }

    if (framesPending_ > 0)
        --framesPending_;
    if (stopRequested_ && framesPending_ == 0)
        Post({Protocol::kEventLastFrame, 0, 0});
    Post({Protocol::kEventSurfaceFilled, static_cast<uint32_t>(finished), 0});
    if (endPending_ && framesPending_ == 0) {
        Post({Protocol::kEventEndOfSequence, 0, 0});
        Post({Protocol::kEventEndOfActivity, 0, 0});
        endPending_ = false;
    }
}

void CGrabber::OnConnectorStatus(uint32_t status)
{
    if (status & kWakeGrabber)
        connectorEvent_.Set();
    if (!running_)
        return;

    if (status & kEndOfFrame) {
        timeout_.Cancel();
        frameDurationTicks_ = OsGetCpuTicks() - startOfFrameTicks_;
        ++framesPending_;
        Post({Protocol::kEventEndOfFrame, 0, 0});
        if (status & kLastFrame)
            stopRequested_ = true;
    }
    if (status & kEndOfAcquisition) {
        if (framesPending_ > 0) {
            endPending_ = true;
        } else {
            Post({Protocol::kEventEndOfSequence, 0, 0});
            Post({Protocol::kEventEndOfActivity, 0, 0});
        }
        timeout_.Cancel();
    }
    if ((status & kTrigger) && !startedPosted_) {
        Post({Protocol::kEventStartOfSequence, 0, 0});
        startedPosted_ = true;
    }
    if (status & kStartOfFrame) {
        startOfFrameTicks_ = OsGetCpuTicks();
        ArmTimeout();
        Post({Protocol::kEventStartOfFrame, 0, 0});
        if (status & kExtraStart)
            Post({Protocol::kEventRelease, 0, 0});
    }
    UpdateTriggerState(status);
}

void CGrabber::UpdateTriggerState(uint32_t status)
{
    switch (triggerState_) {
    case kTriggerSeen:
        if (status & kEndOfFrame)
            triggerState_ = kTriggerIdle;
        if (status & kStartOfFrame)
            triggerState_ = kInFrame;
        break;
    case kInFrame:
        if (status & kEndOfFrame)
            triggerState_ = kTriggerIdle;
        break;
    default:
        if (status & kStartOfFrame) {
            triggerState_ = kInFrame;
        } else if (status & kTrigger) {
            triggerState_ = kTriggerSeen;
            ArmTimeout();
            Post({Protocol::kEventTrigger, 0, 0});
        }
        break;
    }
}

void CGrabber::ArmTimeout()
{
    if (timeoutMs_ != kNoTimeout)
        timeout_.SetOnce(timeoutMs_);
}

void CGrabber::OnStoppedByBoard()
{
    if (!running_)
        return;
    timeout_.Cancel();
    running_ = false;
    triggerState_ = kTriggerIdle;
    Post({Protocol::kEventPanic, 0, 0});
}

void CGrabber::HandleTimeout()
{
    CDpcSpinLockGuard guard(context_.lock);
    if (!running_)
        return;
    Post({Protocol::kEventFailure, triggerState_, 0});
    triggerState_ = kTriggerIdle;
}

void CGrabber::PostIfRunning(const KernelEvent& event) const
{
    if (running_)
        Post(event);
}

void CGrabber::Post(const KernelEvent& event) const
{
    context_.eventLists.Post(eventList_, event);
}

} // namespace Zanthe
