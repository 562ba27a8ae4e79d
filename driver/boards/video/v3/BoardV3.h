#pragma once

#include "channels/QelCam2000Board.h"
#include "protocol/V3Boards.h"
#include "protocol/V3Requests.h"

#include <array>
#include <atomic>

namespace Driver {

/// The formats of the tables that a channel hands to WriteLutBank.
enum LutFormat : int32_t { kLut8To8 = 0, kLut10To10 = 1, kLut8To10 = 2, kLut10To8 = 3 };

/// A Vantor V3 board, as its record describes it: its NV memory, which all processes read through one
/// cache, its lookup-table memory and its banks, and the connectors' resources.
class CBoardV3 : public CQelCam2000Board {
public:
    CBoardV3(ModelPtr model, const Protocol::V3::BoardRecord& record);

    int32_t GetBoardType() const override { return boardType_; }
    const char* GetModelName() const override { return record_.title; }
    int32_t GetBoardKind() const override { return record_.boardKind; }
    const char* GetBoardTypeName() const override { return record_.typeName; }
    const char* GetFirmwareName() const override { return record_.title; }
    /// The resource that a channel model last put the connector on (SetConnectorResource); -1 before any
    /// did. The models hold the mapping, since it may follow the board's topology.
    int ConfigureConnector(int32_t connector) override;
    /// Records that a channel model puts `connector` on `resource` (its TimUnit - 1). False, recording
    /// nothing, when the board lacks the connector or cannot carry it there. Any thread.
    bool SetConnectorResource(int32_t connector, int resource);
    /// The connector's own record, else the record of any other connector; null for a connector that the
    /// board lacks.
    const Protocol::V3::ConnectorRecord* FindConnector(int32_t connector) const;

    static constexpr uint32_t kLutBankStride = 4096;
    static constexpr uint32_t kBoardTableEntries = 1024;

    TqStatus Open(int deviceIndex) override;

    /// Both answer TQ_INTERNAL_ERROR for a range beyond the NV window.
    TqStatus ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length) override;
    TqStatus WriteBoardMemory(uint32_t offset, const void* data, uint32_t length) override;
    TqStatus ConfigureFpga(int32_t topology) override;

    TqStatus AddTransfer(const TransferDescription& description, int surfaceIndex,
                         uint32_t& transfer) override;
    int AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings) override;

    const Protocol::V3::BoardRecord& Record() const { return record_; }
    bool IsLutByteSwapped() const { return record_.isLutByteSwapped; }
    uint32_t GetLutBankAddress(uint32_t bank) const { return record_.lutMemoryBase + bank * kLutBankStride; }

    /// The lowest free bank, or -1.
    int32_t AllocateLutBank();
    /// Nothing for a bank that the board does not have.
    void ReleaseLutBank(int32_t bank);
    /// Builds the board's 1024 entries from `source` by `format`, and sends them to the bank.
    /// TQ_NOT_SUPPORTED on a board without banks.
    TqStatus WriteLutBank(uint32_t bank, const void* source, int32_t format);
    /// One IOCTL_TQ_WRITE_LUT; the core takes multiples of 8 bytes.
    TqStatus WriteLut(uint32_t address, const void* table, uint32_t lengthBytes);

private:
    struct StateBlock;

    /// Tells a board that shows its second device id by that id's board type.
    TqStatus ReadBoardType();
    uint32_t GetInputState3Pattern(uint32_t address) const override;
    uint32_t GetInputState2Pattern(uint32_t address) const override;

    CommonMemoryPtr<BoardStateBlock> AttachSharedState(uint64_t key, TqStatus& status) override;
    StateBlock& FamilyState();
    /// Hold the state lock.
    TqStatus LoadNvCache();
    TqStatus InitLutMemoryOnce();
    TqStatus LoadIdentityLut();

    const Protocol::V3::BoardRecord& record_;
    int32_t boardType_;
    /// By the connector's place in the record.
    std::array<std::atomic<int>, std::size(Protocol::V3::BoardRecord{}.connectors)> connectorResources_;
};

/// The board of one record, so that a probe can make it.
template <size_t index>
class CBoardV3Of final : public CBoardV3 {
public:
    explicit CBoardV3Of(ModelPtr model) : CBoardV3(std::move(model), Protocol::V3::kBoards[index]) {}
};

using CBoardVantorPrell = CBoardV3Of<Protocol::V3::BoardIndexNamed("prell")>;
using CBoardVantorCorrin = CBoardV3Of<Protocol::V3::BoardIndexNamed("corrin")>;
using CBoardVantorOrvane = CBoardV3Of<Protocol::V3::BoardIndexNamed("orvane")>;

} // namespace Driver
