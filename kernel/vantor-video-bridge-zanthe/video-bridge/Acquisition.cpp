#include "vantor-video-bridge-zanthe/video-bridge/Acquisition.h"

namespace VideoBridge {

bool CAcquisition::CreateChannels(bool hasBridge)
{
    hasBridge_ = hasBridge;
    for (uint32_t index = 0; index < kChannelCount; ++index) {
        const uint32_t grabber =
            index < kImageGrabberCount ? index : GrabberOfLane(index - kImageGrabberCount);
        channels_[index].Reset(new (NonPagedPool) VideoBridgeChannel(context_, grabber));
        if (!channels_[index])
            return false;
    }
    return true;
}

VideoBridgeChannel* CAcquisition::FindChannel(uint32_t grabber) const
{
    if (grabber < kImageGrabberCount)
        return channels_[grabber].Get();
    return hasBridge_ && IsBridgeGrabber(grabber)
               ? channels_[kImageGrabberCount + LaneOfGrabber(grabber)].Get()
               : nullptr;
}

// ---- Requests ----

int32_t CAcquisition::Control(const IoRequest& request)
{
    ControlRequest control;
    if (!request.Read(control) ||
        !RangeFits(offsetof(ControlRequest, transfers), uint64_t{control.transferCount} * sizeof(uint32_t),
                   request.inputSize))
        return kRefused;
    VideoBridgeChannel* channel = FindChannel(control.grabber);
    if (!channel)
        return kRefused;
    const int32_t result = control.operation == Operation::Start ? Start(*channel, control, request)
                                                                 : Operate(*channel, control);
    DropDeletedTransfers();
    return result;
}

int32_t CAcquisition::Start(VideoBridgeChannel& channel, const ControlRequest& control,
                            const IoRequest& request)
{
    if (control.startPosition >= control.transferCount || control.eventList >= kClusterCount)
        return kRefused;
    COwned<Surfaces::TransferSet> set;
    const void* indexes = static_cast<const uint8_t*>(request.input) + offsetof(ControlRequest, transfers);
    if (const int32_t result =
            transfers_.Collect(indexes, control.transferCount, control.fallbackTransfer, set))
        return result;

    CSpinLockGuard guard(context_.lock);
    VideoBridgeCluster& cluster = clusters_[control.eventList];
    if (channel.IsRunning() || IsRunning(cluster))
        return kRefused;
    for (const auto& other : channels_) {
        if (other->Uses(cluster) && other.Get() != &channel)
            other->Detach();
    }
    cluster.Assign(set, control.eventList, control.clusterFlags, control.startPosition);
    return ResultOf(channel.Start(cluster, control, request.OwnerKey()));
}

int32_t CAcquisition::Operate(VideoBridgeChannel& channel, const ControlRequest& control)
{
    CSpinLockGuard guard(context_.lock);
    switch (control.operation) {
    case Operation::Stop: channel.ReleaseCurrentSurface(); return kOk;
    case Operation::SetEventList: return ResultOf(channel.SetEventList(control.eventList));
    case Operation::Halt: channel.Stop(); return kOk;
    default: return kRefused;
    }
}

bool CAcquisition::IsRunning(const VideoBridgeCluster& cluster) const
{
    for (const auto& channel : channels_) {
        if (channel->Uses(cluster) && channel->IsRunning())
            return true;
    }
    return false;
}

int32_t CAcquisition::ServeBufferState(const IoRequest& request)
{
    // No grabber of this board reports a status with its frames.
    constexpr auto kGetStatus = Protocol::BufferOperation{9};
    constexpr uint32_t kNoStatus = 0;

    Protocol::BufferStateRequest query;
    if (!request.Read(query) ||
        (query.operation == Protocol::BufferOperation::GetPlaneSize && query.plane >= kMaxPlanes))
        return kRefused;
    if (query.operation == kGetStatus && surfaces_.Find(query.slot))
        return request.Reply(kNoStatus);
    return surfaces_.Serve(query, request, context_.lock);
}

int32_t CAcquisition::ServeCluster(const IoRequest& request)
{
    Protocol::ClusterRequest query;
    if (!request.Read(query) || query.cluster >= kClusterCount)
        return kRefused;
    return clusters_[query.cluster].Serve(query, request, context_.lock);
}

void CAcquisition::PostToGrabbers(uint32_t grabberMask, const KernelEvent& event)
{
    const bool concernsInput = event.signal == Protocol::kEventConnector && event.value == kInputChanged;
    CSpinLockGuard guard(context_.lock);
    for (const auto& channel : channels_) {
        const uint32_t grabber = channel->Grabber();
        if (concernsInput ? InputOfGrabber(grabber) != InputOfGrabber(event.value2)
                          : !(uint64_t{grabberMask} >> grabber & 1))
            continue;
        if (channel->HasEventList())
            channel->Post(event);
        else
            context_.eventLists.PostToAll({event.signal, kUndelivered, event.value2});
    }
}

// ---- Letting go ----

int32_t CAcquisition::DeleteTransfer(const IoRequest& request)
{
    const int32_t result = transfers_.DeleteTransfer(request);
    DropDeletedTransfers();
    return result;
}

/// A run ends in a deferred routine, which cannot destroy a transfer. The requests that follow do.
void CAcquisition::DropDeletedTransfers()
{
    while (TakeDeletedTransfer()) {
    }
}

Surfaces::TransferRef CAcquisition::TakeDeletedTransfer()
{
    Surfaces::TransferRef transfer;
    CSpinLockGuard guard(context_.lock);
    for (VideoBridgeCluster& cluster : clusters_) {
        if (cluster.Count() != 0 && !IsRunning(cluster) && cluster.TakeDeleted(transfer))
            break;
    }
    return transfer;
}

void CAcquisition::ReleaseOwner(uint32_t ownerKey)
{
    for (const auto& channel : channels_)
        StopForClose(*channel, ownerKey);
    transfers_.FreeOwnedBy(ownerKey);
    DropDeletedTransfers();
}

void CAcquisition::StopForClose(VideoBridgeChannel& channel, uint32_t ownerKey)
{
    constexpr uint32_t kMaxWaits = 64;
    constexpr uint32_t kFramePeriodMs = 40;

    for (uint32_t waits = 0;; ++waits) {
        {
            CSpinLockGuard guard(context_.lock);
            if (!channel.IsOwnedBy(ownerKey))
                return;
            if (channel.TryStopForClose() || waits == kMaxWaits) {
                channel.Detach();
                return;
            }
        }
        OsSleep(kFramePeriodMs);
    }
}

void CAcquisition::StopHardware() const
{
    for (const GrabberBank& bank : kGrabberBanks)
        context_.registers.Write(bank.command, kStopAllCodes);
    for (const GrabberBank& bank : kGrabberBanks)
        context_.registers.Write(bank.control, kStopAllCodes);
}

void CAcquisition::CancelTimeouts()
{
    for (const auto& channel : channels_) {
        if (channel)
            channel->CancelTimeout();
    }
}

// ---- Interrupts ----

void CAcquisition::LatchEndOfFrame(uint32_t errors, uint32_t frames)
{
    context_.LatchErrors(errors);
    AtomicOr(&context_.framesEnded, frames);
}

void CAcquisition::LatchEndOfBlock(uint32_t errors, uint32_t blocks)
{
    context_.LatchErrors(errors);
    AtomicOr(&context_.blocksEnded, blocks);
}

void CAcquisition::ServiceEndOfFrame()
{
    CDpcSpinLockGuard guard(context_.lock);
    for (const auto& channel : channels_)
        channel->ServiceEndOfFrame();
}

void CAcquisition::ServiceStopLines()
{
    constexpr uint32_t kGrabberOfLine[] = {0, 4, 8, 12, 4, 8, 12, 16};

    uint32_t lines = AtomicFetchAndClear(&stopLines_);
    CDpcSpinLockGuard guard(context_.lock);
    for (const uint32_t grabber : kGrabberOfLine) {
        if (lines & 1)
            FindChannel(grabber)->StopByLine();
        lines >>= 1;
    }
}

void CAcquisition::ServiceViolations()
{
    constexpr uint32_t kWatchedGrabbers = 8;

    const uint32_t grabbers = AtomicFetchAndClear(&violations_);
    CDpcSpinLockGuard guard(context_.lock);
    for (uint32_t grabber = 0; grabber < kWatchedGrabbers; ++grabber) {
        if (grabbers >> grabber & 1)
            FindChannel(grabber)->Post({Protocol::kEventTriggerViolation, 0, 0});
    }
}

void CAcquisition::ForgetLatched()
{
    uint32_t* const words[] = {&context_.framesEnded, &context_.blocksEnded, &context_.errors, &violations_};
    for (uint32_t* word : words)
        AtomicFetchAndClear(word);
}

} // namespace VideoBridge
