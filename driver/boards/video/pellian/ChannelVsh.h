#pragma once

#include "boards/video/pellian/BoardVsh.h"
#include "channels/SignalMgr.h"

namespace Driver {

/// A channel on a card of the filter device. It takes its model from its board when it is first
/// activated, has the core keep an entry for it under a machine-wide channel id, and schedules sequences
/// of frames there.
class CChannelVsh : public CSignalMgr {
public:
    /// Binds nothing until the channel has a model.
    TqStatus BindParameters() override;

protected:
    explicit CChannelVsh(const ChannelSetup& setup);

    CBoardVsh* Board() const { return dynamic_cast<CBoardVsh*>(board_.get()); }
    bool IsBoardAccepted() const override { return Board() != nullptr; }
    const Protocol::Filter::CardHeader& Header() const { return header_; }

    /// Loads the board's channel model if the channel has none yet.
    TqStatus Activate() override;
    TqStatus Deactivate() override;
    /// Binds the model's parameters by name; TQ_INTERNAL_ERROR for a required one that it lacks.
    virtual TqStatus BindModel();
    /// Renews the core's entry of the channel (1) or deletes it (0).
    TqStatus SetupChannel(uint8_t operation);

    TqStatus CreateSurfaceTransfer(const TransferDescription& description, int surfaceIndex,
                                   uint32_t& transfer) override;
    TqStatus DeleteSurfaceTransfer(uint32_t transfer) override;
    TqStatus CancelAcquisition() override;

    /// Sends the model's codes of `set`, all or the dirty ones.
    virtual TqStatus ApplyCodeSet(CodeFilter filter, const CQPXSet* set) = 0;
    virtual TqStatus ApplySetupSets() = 0;
    virtual TqStatus ReapplyDirtySets() = 0;
    TqStatus CommitParameters() override { return isBound_ ? ReapplyDirtySets() : TQ_OK; }

    TqStatus Start() override;
    TqStatus SetGrabCount(int32_t count) override;
    TqStatus GetGrabCount(CParameter& count) override;
    /// Sends the trigger modes and lines.
    TqStatus SendTriggers();
    /// The start of a schedule: everything but the frames and the transfers.
    ScheduleSource MakeScheduleSource() const;

    bool isBound_ = false;
    CIntegerParameter* activityLength_ = nullptr;
    CIntegerParameter* framesPerSequence_ = nullptr; ///< SeqLength_Fr
    CEnumParameter* grabField_ = nullptr;
    const CQPXSet* constantSet_ = nullptr;
    const CQPXSet* workingSet_ = nullptr;
    const CQPXSet* endOfFrameSet_ = nullptr;
    const CQPXSet* sequenceStartSet_ = nullptr;
    const CQPXSet* immediateSet_ = nullptr;
    const CQPXSet* endSet_ = nullptr;

private:
    static constexpr size_t kMaxCodes = 512;
    static constexpr uint32_t kOwnerTag = 8;

    TqStatus LoadModel();
    TqStatus ReadHeaderWord(int index, uint32_t& word);
    TqStatus FillTriggerLine(const char* prefix, int32_t mode, Protocol::Filter::TriggerLine& line);

    TqStatus OnConnectorSet(CParameter& value, uint32_t);
    TqStatus OnGrabberIndexSet(CParameter& value, uint32_t);
    TqStatus OnTriggerSet(CParameter&, uint32_t) { return SendTriggers(); }

    Protocol::Filter::CardHeader header_;
    ModelPtr model_;
    int connectorIndex_ = kNoParameter;
    int channelIndex_ = kNoParameter;
    int boardIndex_ = kNoParameter;
    int grabberIndex_ = kNoParameter;
    int sourceIndex_ = kNoParameter;
};

} // namespace Driver
