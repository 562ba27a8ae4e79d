// How the channels of a board, in whatever process, take turns at its connectors. An idle channel keeps
// its connector until another asks for it, and is ORPHAN from then on.
#include "channels/QelCam2000Channel.h"

#include "api/ErrorLog.h"

namespace Driver {

using namespace Protocol;

namespace {

// A holder that dies sends no word, so a claim also tries again unprompted.
constexpr uint32_t kClaimRetryMs = 100;
constexpr uint32_t kReleaseWaitMs = 1000;

} // namespace

TqStatus CQelCam2000Channel::SetChannelState(CParameter& value, uint32_t element)
{
    const int32_t wanted = State();
    if (stateWhileConfiguring_) {
        StoreState(*stateWhileConfiguring_);
        return TQ_IN_USE;
    }
    const bool needsConnector = wanted != TQ_ChannelState_FREE && wanted != TQ_ChannelState_ORPHAN;
    if (needsConnector && !isConnectorClaimed_) {
        StoreState(TQ_ChannelState_ORPHAN);
        const TqStatus status = ClaimConnector();
        if (status != TQ_OK)
            return status == TQ_TIMEOUT && wanted != TQ_ChannelState_ACTIVE ? TQ_OK : status;
        StoreState(wanted);
    }
    return CChannel::SetChannelState(value, element);
}

bool CQelCam2000Channel::SetOrphan()
{
    const std::lock_guard lock(GetLock());
    const TqStatus status = SetParamByIndex(FindParamById(TQ_ChannelState), TQ_ChannelState_ORPHAN);
    return status == TQ_OK && State() == TQ_ChannelState_ORPHAN;
}

TqStatus CQelCam2000Channel::SetConnector(CParameter& value, uint32_t)
{
    const int32_t connector = value.Int();
    if (connector == connector_)
        return TQ_OK;
    if (IsWanted() || !CanStop() || stateWhileConfiguring_)
        return TQ_IN_USE;
    if (isConnectorClaimed_ || State() == TQ_ChannelState_IDLE) {
        // The codes of ENDSet are meant for the connector that is being left.
        TQ_TRY(Dynamic().Set(connectorIndex_, connector_, 0));
        if (SetParamByIndex(FindParamById(TQ_ChannelState), TQ_ChannelState_FREE) != TQ_OK ||
            isConnectorClaimed_)
            return TQ_IN_USE;
        TQ_TRY(Dynamic().Set(connectorIndex_, connector, 0));
    }
    connector_ = connector;
    return board_ ? AdoptGrabber(board_->ConfigureConnector(connector)) : TQ_OK;
}

bool CQelCam2000Channel::WaitForOtherChannel(uint32_t timeoutMs)
{
    stateWhileConfiguring_ = State();
    bool isWoken = false;
    {
        const CParameterLock::Released released(GetLock());
        isWoken = connectorReleased_.Wait(timeoutMs);
    }
    stateWhileConfiguring_.reset();
    return isWoken;
}

// ---- Claiming ----

TqStatus CQelCam2000Channel::ClaimConnector()
{
    if (!board_)
        return TQ_NO_BOARD_FOUND;
    if (grabber_ < 0)
        return TQ_BAD_HW_CONFIG;
    TQ_TRY(AcquireConnectorInTime());
    isConnectorClaimed_ = true;
    isReleaseRequested_ = false;
    const TqStatus status = SetUpClaimedConnector();
    if (status != TQ_OK)
        ReleaseBoardResources(false);
    return status;
}

TqStatus CQelCam2000Channel::AcquireConnectorInTime()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitTimeoutMs());
    while (!IsRetired()) {
        const std::vector<ConnectorSetting> settings = GetConnectorSettings();
        std::unique_lock boardLock(board_->StateLock());
        const int answer = board_->AcquireConnector(connector_, settings);
        if (answer == grabber_)
            return TQ_OK;
        if (answer >= 0)
            board_->ReleaseConnector(connector_);
        boardLock.unlock();

        if (answer == kConnectorSharedByMost) {
            LogError("the grabber of the connector " + ConnectorText() +
                         " is shared by as many processes as it can serve",
                     TQ_NO_MORE_RESOURCES);
            return TQ_NO_MORE_RESOURCES;
        }
        if (answer != kConnectorBusy)
            return answer == kConnectorImpossible ? TQ_BAD_HW_CONFIG : TQ_INTERNAL_ERROR;
        if (std::chrono::steady_clock::now() >= deadline) {
            LogError("the grabber of the connector " + ConnectorText() + " stays held by another channel",
                     TQ_TIMEOUT);
            return TQ_TIMEOUT;
        }
        WaitForOtherChannel(kClaimRetryMs);
    }
    return TQ_INVALID_HANDLE;
}

std::string CQelCam2000Channel::ConnectorText()
{
    std::string text = std::to_string(connector_);
    Read(TqParamId{TQ_Connector},
         [&](const CParameter& value, uint32_t element) { return value.GetStr(text, element); });
    return text;
}

TqStatus CQelCam2000Channel::SetUpClaimedConnector()
{
    TQ_TRY(RefreshModelParameters());
    AcquisitionControlRequest request{};
    request.operation = AcquisitionOperation::SetEventList;
    request.grabber = static_cast<uint32_t>(grabber_);
    request.eventList = EventQueue();
    TQ_TRY(board_->Send(IOCTL_TQ_ACQUISITION_CONTROL, request));
    TQ_TRY(board_->SetTriggerLine(grabber_, timingUnit_->Int() - 1, true));
    TQ_TRY(ConnectorConfigured());
    areSettingsCommitted_ = false;
    return CommitForPreparation();
}

// ---- Releasing ----

/// Under the state lock, so that the next holder sends nothing before the last codes of this one.
TqStatus CQelCam2000Channel::TryRelease()
{
    const std::lock_guard boardLock(board_->StateLock());
    const int answer = board_->ReleaseConnector(connector_);
    if (answer == kConnectorReleasePending)
        return TQ_TIMEOUT;
    if (answer == kConnectorFailure)
        return TQ_INTERNAL_ERROR;

    isConnectorClaimed_ = isReleaseRequested_ = areSettingsCommitted_ = false;
    const TqStatus status = ApplySequences(endSet_);
    board_->SetTriggerLine(grabber_, timingUnit_->Int() - 1, false);
    const TqStatus familyStatus = ReleaseFamilyResources();
    board_->AnnounceConnectorReleased();
    return status != TQ_OK ? status : familyStatus;
}

TqStatus CQelCam2000Channel::ReleaseBoardResources(bool mayWait)
{
    if (!isConnectorClaimed_)
        return TQ_OK;
    connectorReleased_.Reset();
    const TqStatus status = TryRelease();
    if (status != TQ_TIMEOUT || !mayWait || stateWhileConfiguring_ || !WaitForOtherChannel(kReleaseWaitMs))
        return status;
    return isConnectorClaimed_ ? TryRelease() : TQ_OK;
}

void CQelCam2000Channel::GiveWay()
{
    if (ReleaseBoardResources(true) == TQ_TIMEOUT)
        return;
    isReleaseRequested_ = false;
    if (State() == TQ_ChannelState_IDLE)
        StoreState(TQ_ChannelState_ORPHAN);
}

void CQelCam2000Channel::OnConnectorEvent(const KernelEvent& event)
{
    if (event.value == kConnectorReleased) {
        connectorReleased_.Set();
        return;
    }
    const bool concernsThis =
        event.value == kPleaseRelease ||
        (event.value == kPleaseReleaseGrabber && event.value2 == static_cast<uint32_t>(grabber_));
    if (!concernsThis || !isConnectorClaimed_ || stateWhileConfiguring_)
        return;
    isReleaseRequested_ = true;
    // A READY channel holds on to its connector.
    if (CanStop() && !IsWanted())
        GiveWay();
}

} // namespace Driver
