#pragma once

#include "boards/video/pellian/BoardVsh.h"

namespace Driver {

/// What the six card types share: the card's description from the filter, its I/O modules, and its NV
/// memory with the machine-wide caches of it.
class CBoardPellianQuelt : public CBoardVsh {
public:
    /// What tells one card type from another.
    struct Traits {
        int32_t boardType;
        const char* channelModel;
        std::span<const int32_t> connectors;
    };

    TqStatus InitializeCard(uint32_t card, CFilterDevice& filter) override;

    int32_t GetBoardType() const override { return traits_.boardType; }
    int32_t GetBoardKind() const override { return traits_.boardType; }
    const char* GetChannelModelName() const override { return traits_.channelModel; }

    /// The identity record; TQ_INTERNAL_ERROR beyond its 96 bytes.
    TqStatus ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length) override;
    /// Writes the serial number, the name or the evolution to their places in the NV memory.
    TqStatus WriteBoardMemory(uint32_t offset, const void* data, uint32_t length) override;

    TqStatus WriteNvRaw(const void* data, uint32_t length, uint32_t offset) override;
    TqStatus ReadNvRaw(void* buffer, uint32_t length, uint32_t offset) override;
    TqStatus WriteNvWordPair(uint32_t function, uint32_t a, uint32_t b) override;
    TqStatus WriteNvWord(uint32_t function, uint32_t value) override;
    /// Reads the NV memory once for the machine.
    TqStatus RefreshNvCache();

    /// TQ_OK for a connector that the card has, else -1.
    int AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings) override;
    int ReleaseConnector(int32_t) override { return TQ_NOT_SUPPORTED; }
    int GetConnectorResource(int32_t) override { return 0; }
    int ConfigureConnector(int32_t) override { return -1; }
    TqStatus SetTriggerLine(int, int, bool) override { return TQ_NOT_SUPPORTED; }

    /// The evolution word at NV 100 as text, such as "A12" for 0x410102, and back.
    static std::string EvolutionText(uint32_t word);
    static uint32_t EvolutionWord(const char* text);

protected:
    CBoardPellianQuelt(ModelPtr model, const Traits& traits) : CBoardVsh(std::move(model)), traits_(traits) {}

    /// Runs after the modules of the card info are published, before the signals start.
    virtual TqStatus InitializeModules() { return TQ_OK; }
    /// False where the card's PCI device number is not shown.
    virtual bool KeepsPciDevice() const { return true; }

    bool HasConnector(int32_t connector) const;
    uint32_t ModuleMask() const { return moduleMask_; }
    /// Sets an optional model parameter to 1.
    TqStatus MarkPresent(const char* name);

private:
    struct StateBlock;

    CommonMemoryPtr<BoardStateBlock> AttachSharedState(uint64_t key, TqStatus& status) override;
    StateBlock& FamilyState();
    TqStatus ReadCardInfo();
    TqStatus PublishModules();
    TqStatus WriteNv(const Protocol::Filter::CardHeader& header, const void* data, uint32_t offset,
                     uint32_t length);
    void RefreshIdentityFromNv();

    const Traits& traits_;
    uint32_t moduleMask_ = 0;
    uint32_t connectorCount_ = 0;
};

/// Makes the board of a card type; null, with a line in the error log, for a type without one.
std::shared_ptr<CBoardVsh> CreatePellianBoard(Protocol::Filter::CardType type, ModelPtr model);

} // namespace Driver
