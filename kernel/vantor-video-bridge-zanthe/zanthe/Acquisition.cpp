#include "vantor-video-bridge-zanthe/zanthe/Acquisition.h"

namespace Zanthe {
namespace {

enum Operation : uint32_t {
    kStart = 0,
    kStop = 1,
    kConnect = 2,
    kDisconnect = 3,
    kWaitForConnector = 5,
    kSetEventList = 6,
};

constexpr uint32_t kConnectorWaitMs = 1000;

} // namespace

bool CAcquisition::CreateGrabbers()
{
    for (uint32_t number = 0; number < kGrabberCount; ++number) {
        grabbers_[number].Reset(new (NonPagedPool) CGrabber(context_, number));
        if (!grabbers_[number])
            return false;
    }
    return true;
}

CGrabber* CAcquisition::GrabberOfConnector(uint32_t connector) const
{
    return connector < kConnectorCount && connectorTable_[connector] >= 0
               ? FindGrabber(connectorTable_[connector])
               : nullptr;
}

// ---- Acquisition control ----

int32_t CAcquisition::Control(const IoRequest& request)
{
    ControlRequest control;
    if (!request.Read(control))
        return kRefused;
    CGrabber* grabber = FindGrabber(control.grabber);
    if (!grabber)
        return kRefused;
    switch (control.operation) {
    case kStart: return Start(*grabber, control, request);
    case kStop: {
        CSpinLockGuard guard(context_.lock);
        grabber->Stop();
        if (grabber->SourceIndex() < kSourceCount)
            sourceTable_[grabber->SourceIndex()] = -1;
        return kOk;
    }
    case kConnect: return Connect(*grabber, control.connector);
    case kDisconnect: return Disconnect(control.connector);
    case kWaitForConnector: return ResultOf(grabber->ConnectorEvent().WaitFor(kConnectorWaitMs));
    case kSetEventList: {
        CSpinLockGuard guard(context_.lock);
        return ResultOf(grabber->SetEventList(control.eventList));
    }
    default: return kRefused;
    }
}

int32_t CAcquisition::Start(CGrabber& grabber, const ControlRequest& control, const IoRequest& request)
{
    if (control.surfaceCount == 0 || control.startPosition >= control.surfaceCount ||
        control.sourceIndex >= kSourceCount ||
        !RangeFits(offsetof(ControlRequest, transfers), uint64_t{control.surfaceCount} * sizeof(uint32_t),
                   request.inputSize))
        return kRefused;
    // Collected before the lock, and the former set is let go of after it.
    COwned<Surfaces::TransferSet> set;
    const void* indexes = static_cast<const uint8_t*>(request.input) + offsetof(ControlRequest, transfers);
    if (const int32_t result =
            transfers_.Collect(indexes, control.surfaceCount, control.fallbackTransfer, set))
        return result;

    CSpinLockGuard guard(context_.lock);
    if (grabber.IsRunning())
        return kRefused;
    sourceTable_[control.sourceIndex] = static_cast<int32_t>(grabber.Number());
    const CGrabber::StartSettings settings{request.OwnerKey(), control.eventList,    control.startPosition,
                                           control.clusterId,  control.clusterFlags, control.timeoutMs,
                                           control.sourceIndex};
    return ResultOf(grabber.Start(set, settings));
}

int32_t CAcquisition::Connect(CGrabber& grabber, uint32_t connector)
{
    if (connector >= kConnectorCount)
        return kRefused;
    {
        CSpinLockGuard guard(context_.lock);
        grabber.Connect(connector);
        connectorTable_[connector] = static_cast<int32_t>(grabber.Number());
    }
    WriteConnectorCode(connector, kConnectCode);
    return kOk;
}

int32_t CAcquisition::Disconnect(uint32_t connector)
{
    if (connector >= kConnectorCount)
        return kRefused;
    WriteConnectorCode(connector, kDisconnectCode);
    CSpinLockGuard guard(context_.lock);
    connectorTable_[connector] = -1;
    return kOk;
}

void CAcquisition::WriteConnectorCode(uint32_t connector, uint32_t code) const
{
    context_.registers.Write(kBoardControl, code << (kConnectorShift * connector));
    context_.registers.Write(kSecondControl, code << (kConnectorShift * connector));
}

// ---- Surfaces and clusters ----

int32_t CAcquisition::ServeBufferState(const IoRequest& request)
{
    Protocol::BufferStateRequest query;
    if (!request.Read(query) || query.operation == Protocol::BufferOperation::GetFieldKind ||
        uint32_t(query.operation) > uint32_t(Protocol::BufferOperation::GetFillTime) ||
        uint32_t(query.operation) == 4)
        return kRefused;
    // The core keeps one byte count for all planes.
    query.plane = 0;
    return surfaces_.Serve(query, request, context_.lock);
}

int32_t CAcquisition::ServeCluster(const IoRequest& request)
{
    Protocol::ClusterRequest query;
    if (!request.Read(query))
        return kRefused;
    CGrabber* grabber = FindGrabber(query.cluster);
    if (!grabber)
        return kRefused;
    if (query.operation == Protocol::ClusterOperation::SetNextPosition) {
        CSpinLockGuard guard(context_.lock);
        if (query.position >= 0 && static_cast<uint32_t>(query.position) >= grabber->Ring().Count())
            return kRefused;
        const CGrabber::Restart restart = grabber->RestartOn(query.position);
        if (restart != CGrabber::Restart::NotNow)
            return ResultOf(restart == CGrabber::Restart::Done);
    }
    return grabber->Ring().Serve(query, request, context_.lock);
}

void CAcquisition::PostToGrabbers(uint32_t grabberMask, const KernelEvent& event)
{
    CSpinLockGuard guard(context_.lock);
    for (const auto& grabber : grabbers_) {
        if (!(grabberMask >> grabber->Number() & 1))
            continue;
        if (grabber->HasEventList())
            grabber->Post(event);
        else
            context_.eventLists.PostToAll({event.signal, 2, grabber->Number()});
    }
}

// ---- Letting go ----

void CAcquisition::ReleaseOwner(uint32_t ownerKey)
{
    COwned<Surfaces::TransferSet> held[kGrabberCount];
    {
        CSpinLockGuard guard(context_.lock);
        for (uint32_t number = 0; number < kGrabberCount; ++number) {
            CGrabber& grabber = *grabbers_[number];
            if (!grabber.IsOwnedBy(ownerKey))
                continue;
            grabber.StopForClose();
            if (grabber.Connector() < kConnectorCount) {
                connectorTable_[grabber.Connector()] = -1;
                WriteConnectorCode(grabber.Connector(), kDisconnectCode);
            }
            grabber.Ring().Assign(held[number], Surfaces::kNoCluster, 0, 0);
        }
    }
    transfers_.FreeOwnedBy(ownerKey);
}

bool CAcquisition::IsAnyRunning()
{
    CSpinLockGuard guard(context_.lock);
    for (const auto& grabber : grabbers_) {
        if (grabber->IsRunning())
            return true;
    }
    return false;
}

void CAcquisition::ResetGrabbers()
{
    CSpinLockGuard guard(context_.lock);
    for (const auto& grabber : grabbers_)
        grabber->Reset();
    for (int32_t& entry : connectorTable_)
        entry = -1;
    for (int32_t& entry : sourceTable_)
        entry = -1;
}

void CAcquisition::Shutdown()
{
    COwned<Surfaces::TransferSet> held[kGrabberCount];
    for (uint32_t number = 0; number < kGrabberCount; ++number) {
        if (!grabbers_[number])
            continue;
        grabbers_[number]->CancelTimeout();
        CSpinLockGuard guard(context_.lock);
        grabbers_[number]->Reset();
        grabbers_[number]->Ring().Assign(held[number], Surfaces::kNoCluster, 0, 0);
    }
    transfers_.FreeAll();
}

// ---- Deferred work ----

void CAcquisition::ServiceConnector(uint32_t connector, uint32_t status)
{
    if (CGrabber* grabber = GrabberOfConnector(connector))
        grabber->OnConnectorStatus(status);
}

void CAcquisition::ServiceTransfersDone(uint32_t doneBits)
{
    for (const auto& grabber : grabbers_) {
        if (doneBits & kRunBit << (kGrabberShift * grabber->Number()))
            grabber->OnTransferDone();
    }
}

// Taken under the lock, where a grabber that starts discards what its connector reported before the run.
void CAcquisition::ServiceStatus(uint32_t& pendingStatus)
{
    CDpcSpinLockGuard guard(context_.lock);
    const uint32_t status = AtomicFetchAndClear(&pendingStatus);
    for (uint32_t connector = 0; connector < kGrabberCount; ++connector) {
        CGrabber* grabber = GrabberOfConnector(connector);
        if (!grabber)
            continue;
        if (status & 1u << (kFirstTimingBit + connector))
            grabber->OnTimingStatus();
        if (status & 1u << (kFirstStoppedBit + connector))
            grabber->OnStoppedByBoard();
    }
}

} // namespace Zanthe
