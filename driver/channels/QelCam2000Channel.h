#pragma once

#include "api/os/SysEvent.h"
#include "channels/SignalMgr.h"

namespace Driver {

/// The base of the channels whose board runs on code words: it claims a connector and its grabber, sends
/// the model's code sets, and turns the core's events into signals. A family supplies Prepare.
///
/// The model's sets, and when their codes go to the board:
///   CSTSet, WSTSet, EAPSet, NOWSet   all of them after a claim; the dirty ones at each preparation
///   EAPSet                           also the dirty ones at the end of each frame
///   NOWSet                           also the dirty ones after each set, while the connector is held
///   SGASet                           at the start
///   ENDSet                           when the connector is released
class CQelCam2000Channel : public CSignalMgr {
public:
    TqStatus BindParameters() override { return BindChannelParameters(); }

protected:
    explicit CQelCam2000Channel(const ChannelSetup& setup);

    TqStatus BindChannelParameters();
    TqStatus Activate() override;
    TqStatus Deactivate() override;

    /// Claims the connector when the channel leaves ORPHAN or FREE.
    TqStatus SetChannelState(CParameter& value, uint32_t element) override;
    bool SetOrphan() override;
    /// The setter of Connector. TQ_IN_USE unless the channel is, or can be made, FREE.
    virtual TqStatus SetConnector(CParameter& value, uint32_t element);

    /// The start of every Prepare. Answers whether there is anything to prepare in `canPrepare`.
    TqStatus CheckPreparation(bool& canPrepare) const;
    /// With the words for the width, the height, the pixel size and the flip.
    TransferDescription DescribeImage() const;
    /// Lays the sequences out again and commits all settings if that is needed; else the dirty ones.
    TqStatus CommitForPreparation();
    /// A start request with everything but the words that only some families use.
    Protocol::AcquisitionControlRequest MakeStartRequest() const;
    /// Sets the model's GrbCount from GrabCount, then BeginActivity.
    TqStatus Arm();

    /// Runs SGASet.
    TqStatus Start() override;
    /// RequestStop, then waits; when that does not end the activity, ends it by force. Never fails.
    TqStatus Stop() override;
    /// Runs `abortCode_`.
    virtual TqStatus RequestStop() { return RunCode(abortCode_); }
    TqStatus CancelAcquisition() override;
    /// Also gives up the connector when another channel has asked for it.
    void EndChannelActivity() override;
    bool OwnsKernelCluster() const override { return isConnectorClaimed_; }

    /// Runs MANTRIG while acquiring.
    TqStatus RunActiveCode(int32_t value) override;
    TqStatus SetGrabCount(int32_t count) override;
    TqStatus GetGrabCount(CParameter& count) override;

    /// A family overrides it for the events that it treats otherwise, and passes on the rest.
    void ProcessAcquisition(const KernelEvent& event) override;
    /// Event 10: defers signal 7, makes the channel IDLE and runs ACQFAIL; TQ_INTERNAL_ERROR without one.
    TqStatus RunAcqFail();
    /// Event 14.
    virtual TqStatus HandlePanicEvent();

    /// The grabber for a connector; negative when there is none.
    virtual int ConfigureConnector(int32_t connector) { return board_->ConfigureConnector(connector); }
    /// Board parameters to set before each attempt to claim the connector.
    virtual std::vector<ConnectorSetting> GetConnectorSettings() { return {}; }
    /// Runs after a claim, before the settings are committed.
    virtual TqStatus ConnectorConfigured() { return TQ_OK; }
    /// TQ_TIMEOUT when the board would not let go of the connector.
    TqStatus ReleaseBoardResources(bool mayWait) override;
    /// Runs when the connector has been released.
    virtual TqStatus ReleaseFamilyResources() { return TQ_OK; }

    /// Where a grabber's on-board sequence memory starts; it ends at the next grabber's.
    virtual uint32_t GetSequenceBase(int grabber) const = 0;
    virtual uint32_t GetImageBufferLocation(int /*grabber*/) const { return 0; }
    /// Serves the sequence delay "grabber".
    virtual TqStatus WaitGrabberEvent() { return TQ_OK; }
    virtual TqStatus RefreshModelParameters();

    /// TQ_INTERNAL_ERROR for a code that the model lacks.
    TqStatus RunCode(const CQPXCode* code);
    TqStatus ApplySequences(const CQPXSet* set, CodeFilter filter = CodeFilter::All);
    /// Sends every code of the four sets of settings.
    TqStatus CommitSettings();
    /// Sends their dirty codes; all of them the first time.
    TqStatus CommitSettingsForSet();
    TqStatus CommitParameters() override;

    int grabber_ = -1;
    uint32_t imageBufferLocation_ = 0;
    bool isConnectorClaimed_ = false;
    bool isReleaseRequested_ = false;
    bool isFatal_ = false; ///< every later preparation answers TQ_FATAL_ERROR

    int grbCountIndex_ = kNoParameter;
    int connectorIndex_ = kNoParameter;
    CIntegerParameter* timingUnit_ = nullptr;
    CIntegerParameter* digitiserUnit_ = nullptr;
    CIntegerParameter* frameTriggerViolation_ = nullptr;
    CIntegerParameter* framesPerSequence_ = nullptr; ///< SeqLength_Fr; may be null

    const CQPXSet* constantSet_ = nullptr;
    const CQPXSet* workingSet_ = nullptr;
    const CQPXSet* endOfFrameSet_ = nullptr;
    const CQPXSet* immediateSet_ = nullptr;
    const CQPXSet* startSet_ = nullptr;
    const CQPXSet* endSet_ = nullptr;

    // Null when the model lacks them.
    const CQPXCode* failureCode_ = nullptr;
    const CQPXCode* triggerCode_ = nullptr;
    const CQPXCode* abortCode_ = nullptr;
    const CQPXCode* panicCode_ = nullptr;

private:
    TqStatus BindSets();
    TqStatus BindConnector();
    TqStatus AdoptGrabber(int grabber);
    TqStatus LayOutSequences();
    TqStatus ApplySettings(CodeFilter filter);

    TqStatus ClaimConnector();
    TqStatus AcquireConnectorInTime();
    /// The connector's name, or its number when it has none.
    std::string ConnectorText();
    TqStatus SetUpClaimedConnector();
    TqStatus TryRelease();
    bool WaitForOtherChannel(uint32_t timeoutMs);
    void GiveWay();
    void OnConnectorEvent(const KernelEvent& event);
    void OnFailureEvent();
    void NotifyIfAcquiring(uint32_t signal);

    SysEvent connectorReleased_;
    /// What ChannelState reads while a claim or release is waiting, out of the lock, for another channel.
    std::optional<int32_t> stateWhileConfiguring_;
    bool areSettingsCommitted_ = false;
};

} // namespace Driver
