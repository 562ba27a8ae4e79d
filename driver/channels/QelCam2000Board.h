#pragma once

#include "channels/BoardSignalMgr.h"
#include "channels/TransferDescription.h"
#include "protocol/AcquisitionRequests.h"

namespace Driver {

/// A board parameter to set before a connector is claimed.
struct ConnectorSetting {
    int index;
    int32_t value;
};

/// Answers of AcquireConnector, other than a grabber, and of ReleaseConnector, other than 0.
enum ConnectorAnswer : int {
    kConnectorReleasePending = 1, ///< another channel must give way first
    kConnectorBusy = -1,          ///< the holder has been asked to let go; try again
    kConnectorImpossible = -2,
    kConnectorFailure = -3,
    kConnectorSharedByMost = -4, ///< as many processes share the grabber on the connector as it serves
};

/// The value of Protocol::kEventConnector: what happened to the connector.
enum ConnectorNotice : uint32_t {
    kPleaseRelease = 0,
    kConnectorReleased = 1,
    kPleaseReleaseGrabber = 2, ///< sent to all; value 2 names the grabber
};

/// The base of every board family: identity, the common parameters, I/O lines, connectors and transfers.
class CQelCam2000Board : public CBoardSignalMgr {
public:
    /// Binds the common model parameters and reads the board's identity.
    TqStatus Open(int deviceIndex) override;

    /// Once only.
    TqStatus SetBoardIndex(uint32_t index);

    /// Adds `change` to the model's ChannelCount.
    TqStatus CountChannels(int change);

    virtual TqStatus ReadRegister(uint32_t address, uint32_t& value);
    virtual TqStatus ReadPciId(Protocol::PciIds& ids);
    virtual TqStatus IsBoardReady(bool& isReady);

    /// From the two words of `data` of the line's element of InputState.
    TqStatus GetInputInterruptSource(uint32_t line, InterruptSource& source) override;

    virtual TqStatus AddTransfer(const TransferDescription& description, int surfaceIndex,
                                 uint32_t& transfer);
    virtual TqStatus RemoveTransfer(uint32_t transfer);
    /// Sends a start: `request` with the transfers appended and counted.
    TqStatus SendStart(Protocol::AcquisitionControlRequest request, std::span<const uint32_t> transfers);
    /// Sends an operation that needs nothing but its grabber.
    TqStatus ControlAcquisition(Protocol::AcquisitionOperation operation, int grabber);
    virtual TqStatus StopAcquisition(int grabber);
    virtual TqStatus SetTriggerLine(int /*grabber*/, int /*timingUnit*/, bool /*tie*/) { return TQ_OK; }

    /// The grabber that serves a connector; negative when there is none.
    virtual int ConfigureConnector(int32_t connector) = 0;
    /// The connector's owner record; negative when there is none.
    virtual int GetConnectorResource(int32_t connector) { return ConfigureConnector(connector); }
    /// Answers the grabber, or a ConnectorAnswer.
    virtual int AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings) = 0;
    /// Answers 0, or a ConnectorAnswer.
    virtual int ReleaseConnector(int32_t connector);

    /// Bit n is set when a living process, this one included, owns resource n.
    uint64_t GetClaimedConnectorMask();
    /// False when the connector has no resource, or another process holds it.
    bool ClaimConnectorResource(int32_t connector, bool claim);
    /// Asks the channels of these grabbers to release their connectors once they are idle.
    TqStatus PostSequenceEndEvent(uint32_t grabberMask);
    /// Wakes the channels, of any process, that wait for a connector.
    TqStatus AnnounceConnectorReleased();

protected:
    explicit CQelCam2000Board(ModelPtr model);

    /// Sends the whole file <firmware name>.hfm.
    TqStatus LoadFirmware() override;
    /// Sends the first GetFirmwareSize bytes of <firmware name>.bin.
    TqStatus DownloadBinFirmware();
    /// TQ_FILE_NOT_FOUND when the HARD folder has no such file. `path` is where it was looked for.
    static TqStatus ReadFirmwareFile(const char* name, const char* extension, std::string& content,
                                     std::string& path);

    /// Runs the codes of the board model's set of that name; an absent set is empty.
    TqStatus ApplySequences(std::string_view setName, CodeFilter filter = CodeFilter::All);
    TqStatus ApplyNowSet() { return ApplySequences("NOWSet"); }
    TqStatus ApplyBoardStartSet() { return ApplySequences("BoardStartSet"); }
    /// Once the board is open, sends the dirty codes of NOWSet.
    TqStatus CommitParameters() override;

    /// The getter of InputState.
    virtual TqStatus GetInputLineState(CParameter& states, uint32_t line);
    /// The bits of a line's register when the line is high, and when it is low.
    virtual uint32_t GetInputState3Pattern(uint32_t /*registerAddress*/) const { return UINT32_MAX; }
    virtual uint32_t GetInputState2Pattern(uint32_t /*registerAddress*/) const { return 0; }

    const std::string& EvolutionNumber() const { return evolutionNumber_.Value(); }

    // kNoParameter when the model lacks them.
    int grabberConfigIndex_ = kNoParameter;
    int configGrabberIndex_ = kNoParameter;
    int nextConfigGrabberIndex_ = kNoParameter;

private:
    void AddIdentityParameters();
    void AddWatchdogParameters();
    void BindModelParameters();
    TqStatus PublishPciIds();
    TqStatus ReadIdentity();
    TqStatus SendFirmware(std::string_view image);

    TqStatus OnNameSet(CParameter& value, uint32_t);
    TqStatus OnBoardNameGet(CParameter& value, uint32_t);
    TqStatus OnTopologySet(CParameter& value, uint32_t);

    CIntegerParameter driverIndex_{-1};
    CIntegerParameter pciPosition_, serialNumber_, revision_;
    CStringParameter boardName_, boardIdentifier_, nameBoard_, evolutionNumber_;
    CEnumParameter boardType_{TQ_BoardType, 0};
    CIntegerParameter applicationTimeoutS_, startupTimeoutS_, watchdogResetsCount_;

    int32_t topology_ = 0;
    int channelCount_ = 0;
    bool isOpen_ = false;
};

using BoardPtr = std::shared_ptr<CQelCam2000Board>;

} // namespace Driver
