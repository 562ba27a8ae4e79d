#pragma once

#include "boards/video/video-bridge/BoardVideoBridge.h"
#include "channels/QelCam2000Channel.h"

namespace Driver {

/// One video input of a Wardel or a Talvo. The channel holds a grabber only during an activity, which is
/// ActivityLength sequences long.
///
/// Channels on one input, in whatever process, share its decoder. When a second one is armed, the codes of
/// SGASet leave their signatures on the board, and an enabled code of ConnectorCheckSet or
/// VideoBridgeCheckSet then means that the two disagree.
class CChannelVideoBridge : public CQelCam2000Channel {
public:
    TqStatus BindParameters() override;

protected:
    /// The board's parameters for an input's gain, its two colour gains and its offset.
    using AnalogParameters = std::array<TqParamId, 4>;
    using AnalogValues = std::array<int32_t, 4>;

    explicit CChannelVideoBridge(const ChannelSetup& setup);

    CBoardVideoBridge& Board() const { return static_cast<CBoardVideoBridge&>(*board_); }
    /// Follows the model's BridgeMode; false without one.
    bool IsBridgeMode() const;

    TqStatus Start() override;
    /// Halts the grabber.
    TqStatus RequestStop() override { return Board().HaltGrabber(grabber_); }

    virtual TqStatus FillTransferDescriptor(TransferDescription& description);
    /// Where the board keeps the analog settings of the grabber that the channel holds: which parameters,
    /// and which of their elements take the values.
    struct AnalogTarget {
        AnalogParameters parameters;
        std::vector<uint32_t> elements;
    };
    /// Call with the channel's lock and the board's state lock held.
    virtual AnalogTarget FindAnalogTarget() = 0;
    /// Brings the activity to its end after a failure.
    virtual void EndAcquisition();

    /// TQ_INTERNAL_ERROR when the model has no such integer.
    TqStatus ReadModelInteger(std::string_view name, int32_t& value);

private:
    TqStatus BindFamilyParameters();

    TqStatus Activate() override;
    TqStatus SetChannelState(CParameter& value, uint32_t element) override;
    bool SetOrphan() override;
    TqStatus SetConnector(CParameter& value, uint32_t element) override;
    uint32_t GetSequenceBase(int) const override { return 0; }
    /// The kernel's cluster goes with the event queue, not with the grabber.
    bool OwnsKernelCluster() const override { return true; }

    TqStatus Prepare(bool& isArmed) override;
    TqStatus ArmOnGrabber();
    TqStatus ClaimAndConfigureGrabber();
    int ConfigureConnector(int32_t connector) override;
    TqStatus UpdateCodeSignatures(const CQPXSet& set);
    TqStatus CheckCodeSet(const CQPXSet& set) const;
    /// Whether a change of an analog setting may leave the channel's lock while the board takes it.
    enum class ChannelLockUse { Kept, LeftMeanwhile };
    TqStatus ApplyAnalogSettings(ChannelLockUse use = ChannelLockUse::Kept);
    TqStatus OnAnalogSettingSet();
    TqStatus ReadAnalogSettings(AnalogValues& values);
    TqStatus StoreAnalogSettings(const AnalogTarget& target, const AnalogValues& values);
    /// TQ_TIMEOUT, which the base takes for "stay IDLE", when there was a grabber to release.
    TqStatus ReleaseBoardResources(bool mayWait) override;
    void EndChannelActivity() override;

    TqStatus StartGrabber();
    uint32_t GetStartTimeout() const;

    void ProcessAcquisition(const KernelEvent& event) override;
    void OnFailure(uint32_t cause);
    void OnEndOfSequence();
    void OnNotice(const KernelEvent& event);

    bool isSequenceStarted_ = false;
    int64_t sequencesLeft_ = 0;

    int grabberIndex_ = kNoParameter; ///< of the model's GrabberIx
    const CIntegerParameter* activityLength_ = nullptr;
    const CIntegerParameter* extraLines_ = nullptr;
    const CIntegerCollectionIndirect* lineBytes_ = nullptr;
    const CIntegerCollectionIndirect* lineDivisors_ = nullptr;
    const CIntegerCollectionIndirect* videoLanes_ = nullptr;
    const CParameter* imageOffsetX_ = nullptr;
    const CParameter* imageOffsetY_ = nullptr;

    const CQPXSet* sequenceStartSet_ = nullptr;
    const CQPXSet* channelStartSet_ = nullptr;
    const CQPXSet* connectorCheckSet_ = nullptr;
    const CQPXSet* bridgeCheckSet_ = nullptr;
};

} // namespace Driver
