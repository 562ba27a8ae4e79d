#include "vantor-video-bridge-zanthe/v3/V3Channel.h"

#include "vantor-video-bridge-zanthe/v3/V3Device.h"

using Surfaces::kNoPosition;
using Surfaces::Transfer;

namespace V3 {

DmaChannel::DmaChannel(CV3Device& device, uint32_t number, uint32_t engine)
    : device_(device), number_(number), engine_(engine)
{
}

void DmaChannel::Clear()
{
    active_ = false;
    ownerKey_ = 0;
    eventList_ = -1;
    timeoutMs_ = 0xFFFFFFFF;
    current_ = kNoPosition;
    pending_.Store(0);
    lastFrame_ = sequenceEndSeen_ = deferred15_ = deferred16_ = skip_ = false;
}

void DmaChannel::Post(uint32_t signal, uint32_t value, uint32_t value2) const
{
    if (eventList_ >= 0)
        device_.EventLists().Post(eventList_, {signal, value, value2});
}

void DmaChannel::ForgetEventList(int32_t index)
{
    if (eventList_ == index)
        eventList_ = -1;
}

Transfer* DmaChannel::EngineTransfer(Transfer* transfer) const
{
    return transfer && engine_ > 0 ? transfer->twin.Get() : transfer;
}

bool DmaChannel::Start(const ControlRequest& request, COwned<Surfaces::TransferSet>& set, uint32_t ownerKey)
{
    current_ = kNoPosition;
    pending_.Store(0);
    lastFrame_ = sequenceEndSeen_ = deferred15_ = deferred16_ = skip_ = false;
    ownerKey_ = ownerKey;
    timeoutMs_ = request.timeoutMs;
    ring_.Assign(set, number_, request.clusterFlags, request.firstSlot);

    // With every surface lent or kept, the first frames go to the fallback, as any later one would: what
    // the last run filled and nobody has taken yet never holds back a start.
    const int32_t position = ring_.SelectNext();
    Transfer* transfer = position != kNoPosition ? ring_.At(position) : ring_.Fallback();
    if (!transfer)
        return false;
    if (position != kNoPosition)
        ring_.BeginFilling(position);
    current_ = position;
    device_.DiscardChannelEvents(number_);
    // Running goes up first: the first events can come before the start write returns.
    active_ = true;
    device_.StartTransfer(*this, EngineTransfer(transfer));
    device_.Registers().Write(device_.ChannelRegister(number_, kAcquisitionEnable),
                              kEnableChannel << (number_ % 2 ? 16 : 0));
    return true;
}

void DmaChannel::Stop(bool keepSurface)
{
    active_ = false;
    const Field field = kTransferField[number_];
    RunApartFromInterrupt(device_.InterruptHandle(),
                          [&] { device_.SetTransferControl(field(kTransferStop), field.Mask(), engine_); });
    if (!keepSurface)
        ring_.AbandonFilling(current_);
    current_ = kNoPosition;
    device_.Registers().Write(device_.ChannelRegister(number_, kAcquisitionEnable),
                              kDisableChannel << (number_ % 2 ? 16 : 0));
}

bool DmaChannel::HandleChannelEvents(uint32_t events)
{
    bool cancel = false;
    if (!active_ || events == 0)
        return false;
    if (events & kEventEndOfFrame) {
        durationTicks_ = OsGetCpuTicks() - startTicks_;
        cancel = true;
        pending_.Increment();
        Post(Protocol::kEventEndOfFrame);
        skip_ = (events & kEventSkip) != 0;
        if (events & kEventLastFrame)
            lastFrame_ = true;
    }
    if (events & kEventSequenceEnd) {
        cancel = true;
        if (pending_.Load() == 0)
            Post(Protocol::kEventEndOfSequence);
        else
            deferred15_ = true;
        sequenceEndSeen_ = false;
    }
    if (events & kEventAcquisitionStart) {
        Post(Protocol::kEventTrigger);
        if (timeoutMs_ != 0xFFFFFFFF)
            timer_.SetOnceIfNotRunning(timeoutMs_);
    }
    if (events & kEventNotice) {
        Post(Protocol::kEventStartOfFrame);
        Post(Protocol::kEventRelease);
    }
    if (events & kEventSequenceStart && !sequenceEndSeen_) {
        if (deferred15_)
            deferred16_ = true;
        else
            Post(Protocol::kEventStartOfSequence);
        sequenceEndSeen_ = true;
    }
    if (events & kEventFrameStart)
        startTicks_ = OsGetCpuTicks();
    return cancel;
}

void DmaChannel::FinishTransfer()
{
    if (!active_) {
        current_ = kNoPosition;
        return;
    }
    const int32_t completed = current_;
    const bool dropped = skip_ && (ring_.Flags() & kDropSkippedFrames);
    if (completed != kNoPosition) {
        if (dropped)
            ring_.SkipFilling(completed);
        else
            ring_.FinishFilling(completed);
    }
    ArmNext();

    const int32_t pending = pending_.Decrement();
    if (lastFrame_ && pending == 0)
        Post(Protocol::kEventLastFrame);
    if (!dropped)
        Post(Protocol::kEventSurfaceFilled, static_cast<uint32_t>(completed));
    if (deferred15_ && pending == 0) {
        Post(Protocol::kEventEndOfSequence);
        deferred15_ = false;
        if (deferred16_) {
            Post(Protocol::kEventStartOfSequence);
            deferred16_ = false;
        }
    }
}

void DmaChannel::ArmNext()
{
    current_ = kNoPosition;
    if (lastFrame_)
        return;
    const int32_t position = ring_.SelectNext();
    Transfer* transfer = position != kNoPosition ? ring_.At(position) : ring_.Fallback();
    if (!transfer)
        return;
    device_.StartTransfer(*this, EngineTransfer(transfer));
    if (position != kNoPosition) {
        ring_.BeginFilling(position);
        current_ = position;
    }
}

void DmaChannel::OnTimeout()
{
    device_.Registers().Read(device_.ChannelRegister(number_, kChannelEvents));
    CDpcSpinLockGuard guard(device_.ChannelLock());
    if (active_)
        Post(Protocol::kEventFailure);
}

} // namespace V3
