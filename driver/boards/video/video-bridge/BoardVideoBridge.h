#pragma once

#include "channels/QelCam2000Board.h"
#include "protocol/VideoBridgeRequests.h"

namespace Driver {

/// The words of a TransferDescription that only this family uses. Those by plane are followed by two more.
struct BridgeWords {
    static constexpr int kLineBytes = 2; ///< by plane
    static constexpr int kHeaderBytes = 5;
    static constexpr int kExtraLines = 6;
    static constexpr int kBlockSize = 7;
    static constexpr int kLineDivisor = 28; ///< by plane
    static constexpr int kVideoLane = 31;   ///< by plane
    static constexpr int kStreamBytes = 35;
};

constexpr int kNoGrabber = -1;

/// What the Pellian Wardel and Talvo have in common. Their channels claim a grabber for each activity,
/// and do not use the connector claims of the base.
class CBoardVideoBridge : public CQelCam2000Board {
public:
    TqStatus Open(int deviceIndex) override;

    int32_t GetBoardType() const override { return variant_->boardType; }
    const char* GetBoardTypeName() const override { return variant_->name; }
    int32_t GetBoardKind() const override { return variants_.front().boardType; }

    /// Both go through a cache that all processes share. TQ_INTERNAL_ERROR beyond 256 bytes.
    TqStatus ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length) override;
    TqStatus WriteBoardMemory(uint32_t offset, const void* data, uint32_t length) override;

    TqStatus GetApplicationTimeout(uint32_t& seconds) override;
    TqStatus GetWatchdogResetsCount(uint32_t& count) override;

    TqStatus AddTransfer(const TransferDescription& description, int surfaceIndex,
                         uint32_t& transfer) override;
    /// Ends the grabber's run after the frame in progress. The core then posts the end of the sequence.
    TqStatus HaltGrabber(int grabber);
    /// Tells the channels on the grabber's input that its settings have changed.
    TqStatus PostGrabberEvent(int grabber);

    /// The first choice of grabber for a connector.
    virtual int GetGrabberForConnector(int32_t connector, bool bridgeMode) const = 0;
    /// Answers the grabber that this process now owns, or kNoGrabber. Hold the state lock.
    virtual int ClaimGrabber(int grabber);
    void ReleaseGrabber(int grabber);
    /// How many grabbers of this one's input have an owner.
    int CountInputOwners(int grabber);
    /// The same among the two that share its scaler.
    int CountBridgeOwners(int grabber);

    int ConfigureConnector(int32_t) override { return kNoGrabber; }
    int AcquireConnector(int32_t, std::span<const ConnectorSetting>) override { return kConnectorBusy; }
    int ReleaseConnector(int32_t) override { return 0; }

protected:
    struct Variant {
        uint32_t deviceId;
        int32_t boardType;
        const char* name;
    };

    /// The first variant also stands for every device id that is not listed. They must outlive the board.
    CBoardVideoBridge(ModelPtr model, const char* deviceBaseName, std::span<const Variant> variants);

    /// Whether the board has the PSoC that runs its I/O lines and its watchdog.
    virtual bool HasIoHardware() const = 0;
    virtual TqStatus DetectIoCapability();
    bool HasIoCapability() const { return hasIoCapability_; }

private:
    struct StateBlock;

    CommonMemoryPtr<BoardStateBlock> AttachSharedState(uint64_t key, TqStatus& status) override;
    uint32_t GetInputState3Pattern(uint32_t) const override { return 0x909; }
    uint32_t GetInputState2Pattern(uint32_t) const override { return 0x1212; }

    TqStatus DetectVariant();
    TqStatus StartModel();
    StateBlock& FamilyState();
    TqStatus LoadBoardMemoryCache(uint32_t offset, uint32_t length);
    TqStatus GetSignalStrength(CParameter& strengths, uint32_t connector);

    const char* deviceBaseName_;
    std::span<const Variant> variants_;
    const Variant* variant_;
    bool hasIoCapability_ = false;
};

} // namespace Driver
