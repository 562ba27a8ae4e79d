#pragma once

#include "channels/QelCam2000Board.h"
#include "protocol/FilterRequests.h"

namespace Driver {

class CFilterDevice;

/// The words of a TransferDescription that only this family uses.
struct VshWords {
    static constexpr int kReserved7 = 7;
    static constexpr int kOne = 11;
    static constexpr int kGrabMode = 14;
    static constexpr int kHorizontalDivisor = 25; ///< by plane
    static constexpr int kVerticalDivisor = 28;   ///< by plane
    static constexpr int kSwapChroma = 34;
};

/// What a channel's schedule asks of the core.
struct ScheduleSource {
    uint32_t eventList = 0;
    std::span<const uint32_t> slots; ///< the kernel's slot of the surface at each position
    uint32_t firstPosition = 0;
    uint16_t marker = 0;
    uint32_t ownerTag = 0;
    uint32_t activityLength = 0; ///< sequences, or Protocol::Filter::kEndless
    uint32_t frames = 0;         ///< of each sequence, or Protocol::Filter::kEndless
    uint32_t timeoutMs = 0;
    uint32_t flags = 0;
};

/// A card of the filter device. It has no device of its own: every request goes to the filter, with the
/// card named in it. The card's identity lives in its NV memory, cached for the machine in common memory.
class CBoardVsh : public CQelCam2000Board {
public:
    /// Called once, right after construction, in place of Open.
    virtual TqStatus InitializeCard(uint32_t card, CFilterDevice& filter);

    /// False without a filter. Puts the card into every IOCTL_TQ_BUFFER_STATE.
    bool DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                  uint32_t outputSize) override;
    /// Puts the card into word 1 when word 0's top byte is set. TQ_INTERNAL_ERROR below four words.
    TqStatus WriteCommands(std::span<const uint32_t> words) override;
    TqStatus WriteRegisterBlock(std::span<const uint32_t>) override { return TQ_OK; }

    const char* GetModelName() const override { return "CHANNEL"; }
    /// The channel model that a channel on this board loads.
    virtual const char* GetChannelModelName() const = 0;

    TqStatus GetTransferReport(uint32_t slot, int32_t& report) override;
    /// The top four bits of the address name the chip.
    TqStatus ReadRegister(uint32_t address, uint32_t& value) override;
    TqStatus IsBoardReady(bool& isReady) override;
    TqStatus ReadPciId(Protocol::PciIds&) override { return TQ_OK; }
    TqStatus StopAcquisition(int) override { return TQ_NOT_SUPPORTED; }

    // The NV memory, 256 bytes. The first two go through the cache; the maintenance writes do not.
    virtual TqStatus WriteNvRaw(const void* data, uint32_t length, uint32_t offset) = 0;
    virtual TqStatus ReadNvRaw(void* buffer, uint32_t length, uint32_t offset) = 0;
    virtual TqStatus WriteNvWordPair(uint32_t function, uint32_t a, uint32_t b) = 0;
    virtual TqStatus WriteNvWord(uint32_t function, uint32_t value) = 0;

    /// Makes an input line a trigger input with the given style and filter.
    virtual TqStatus ConfigureTriggerInput(uint32_t /*line*/, uint32_t /*style*/, uint32_t /*filter*/)
    {
        return TQ_OK;
    }

    // The requests of the channels. Each answers TQ_IO_ERROR when the core refuses.
    TqStatus SetupChannel(const Protocol::Filter::CardHeader& header, uint32_t operation);
    TqStatus DeleteChannelEntry(const Protocol::Filter::CardHeader& header, uint32_t transfer);
    /// TQ_INVALID_HANDLE for a surface that is not registered with this board.
    TqStatus CreateTransfer(const TransferDescription& description, int surfaceIndex, uint32_t& transfer,
                            const Protocol::Filter::CardHeader& header);
    TqStatus ScheduleSequence(const Protocol::Filter::CardHeader& header, const ScheduleSource& source);
    TqStatus StopSequence(const Protocol::Filter::CardHeader& header, const ScheduleSource& source);
    TqStatus CancelSchedule(const Protocol::Filter::CardHeader& header);
    /// The header, operation and channel are filled in here.
    TqStatus SendTriggers(const Protocol::Filter::CardHeader& header,
                          Protocol::Filter::ScheduleRequest request);
    TqStatus UpdateChannel(const Protocol::Filter::CardHeader& header);

    CFilterDevice* Filter() const { return filter_; }
    uint32_t CardIndex() const { return card_; }

protected:
    explicit CBoardVsh(ModelPtr model) : CQelCam2000Board(std::move(model)) {}

    TqStatus LoadFirmware() override { return TQ_OK; }
    TqStatus AddLineEvent(const _TQIOCTL_IO_MONITOR& monitor) override;
    TqStatus RemoveLineEvent(const _TQIOCTL_IO_MONITOR& monitor) override;

    Protocol::Filter::CardHeader BoardHeader(uint32_t word2 = Protocol::Filter::kUnused) const
    {
        return {Protocol::Filter::kUnused, card_, word2, Protocol::Filter::kUnused};
    }

    bool IsStateAttached() const { return isStateAttached_; }

    uint32_t card_ = 0;
    CFilterDevice* filter_ = nullptr;
    bool isStateAttached_ = false;
    int boardInUseIndex_ = kNoParameter;

private:
    TqStatus Schedule(const Protocol::Filter::ScheduleRequest& request, std::span<const uint32_t> slots);
};

} // namespace Driver
