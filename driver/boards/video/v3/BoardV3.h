#pragma once

#include "channels/QelCam2000Board.h"
#include "protocol/V3Requests.h"

namespace Driver {

/// Where the things of a V3 board lie: its NV window within the identity memory, and its tables in
/// on-board memory.
struct V3Layout {
    uint32_t nvOffset;
    uint32_t nvBytes;
    uint32_t reciprocalTableAddress;
    uint32_t lutMemoryBase;
    int32_t lutBankCount; ///< 0: the board has no banks
    bool isLutByteSwapped;
};

/// The formats of the tables that a channel hands to WriteLutBank.
enum LutFormat : int32_t { kLut8To8 = 0, kLut10To10 = 1, kLut8To10 = 2, kLut10To8 = 3 };

/// What the Vantor Prell, Corrin and Orvane have in common: their NV memory, which all processes read
/// through one cache, their lookup-table memory and its banks, and the connectors' resources.
class CBoardV3 : public CQelCam2000Board {
public:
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

    const V3Layout& Layout() const { return layout_; }
    bool IsLutByteSwapped() const { return layout_.isLutByteSwapped; }
    uint32_t GetLutBankAddress(uint32_t bank) const { return layout_.lutMemoryBase + bank * kLutBankStride; }

    /// The lowest free bank, or -1.
    int32_t AllocateLutBank();
    /// Nothing for a bank that the board does not have.
    void ReleaseLutBank(int32_t bank);
    /// Builds the board's 1024 entries from `source` by `format`, and sends them to the bank.
    /// TQ_NOT_SUPPORTED on a board without banks.
    TqStatus WriteLutBank(uint32_t bank, const void* source, int32_t format);
    /// One IOCTL_TQ_WRITE_LUT; the core takes multiples of 8 bytes.
    TqStatus WriteLut(uint32_t address, const void* table, uint32_t lengthBytes);

protected:
    CBoardV3(ModelPtr model, const char* deviceBaseName, const V3Layout& layout);

    /// A class's look at the open device, before the state block is attached.
    virtual TqStatus OnDeviceOpened() { return TQ_OK; }

private:
    struct StateBlock;

    CommonMemoryPtr<BoardStateBlock> AttachSharedState(uint64_t key, TqStatus& status) override;
    StateBlock& FamilyState();
    /// Hold the state lock.
    TqStatus LoadNvCache();
    TqStatus InitLutMemoryOnce();
    TqStatus LoadIdentityLut();

    const char* deviceBaseName_;
    V3Layout layout_;
};

} // namespace Driver
