#pragma once

#include "boards/video/v3/BoardV3.h"
#include "channels/QelCam2000Channel.h"

namespace Driver {

/// A camera on a Vantor V3 board of one record. At each preparation it also loads the table code that the
/// model selects, when the selection has changed. The channels of a board with banks keep up to 32 lookup
/// tables in them, of which LUT_nbr names the one in use.
class CChannelV3 : public CQelCam2000Channel {
public:
    static constexpr int32_t kLutCount = 32;

    CChannelV3(const ChannelSetup& setup, const Protocol::V3::BoardRecord& record);
    ~CChannelV3() override;
    TqStatus BindParameters() override;

protected:
    /// Null without a board, or with a board of another family.
    CBoardV3* Board() const { return dynamic_cast<CBoardV3*>(board_.get()); }
    /// A board of the channel's own record.
    bool IsBoardAccepted() const override;
    bool HasLutStore() const { return record_.lutBankCount > 0; }
    /// The LUT parameters back to their model's defaults.
    virtual TqStatus ResetLutParameters();

private:
    struct LutRecord {
        int32_t source = -1; ///< the surface it came from; -1 for a computed one or none
        uint32_t bank = 0;   ///< 0: none
        std::vector<uint8_t> table;
        int32_t format = 0;
    };

    /// The model's resource for the connector goes to the board, which refuses one that it cannot carry.
    TqStatus Activate() override;
    int ConfigureConnector(int32_t connector) override;
    TqStatus SetConnector(CParameter& value, uint32_t element) override;
    /// Tells the board where the model puts the connector; false, with the reason in the error log, when
    /// the board cannot carry it there.
    bool TellBoardTheResource(int32_t connector);

    TqStatus BindCommonParameters();
    TqStatus BindLutParameters();

    uint32_t GetSequenceBase(int grabber) const override { return static_cast<uint32_t>(grabber) * 256; }
    TqStatus ConnectorConfigured() override;
    TqStatus Prepare(bool& isArmed) override;
    TqStatus Start() override;
    void ProcessAcquisition(const KernelEvent& event) override;

    TqStatus ApplyTableCode();
    TqStatus ExpandTableCode(std::string_view name, std::vector<uint32_t>& words) const;
    TqStatus WriteTableCode(std::string_view name, uint32_t address);

    // ChannelV3Luts.cpp
    TqStatus SetLutStoreIndex(CParameter& value, uint32_t element);
    TqStatus SetLutUseIndex(CParameter& value, uint32_t element);
    TqStatus SetLutIndex(CParameter& value, uint32_t element);
    TqStatus SetInputLut(CParameter& value, uint32_t element);
    /// Points LUT_nbr at the bank, and frees the record's former one when it was in use.
    TqStatus UseBank(uint32_t bank);
    void FreeBank(LutRecord& record);
    TqStatus ComputeLut(LutRecord& record);
    TqStatus BuildLutFromMethod(LutRecord& record, int32_t method);
    TqStatus CopyLutFromSurface(LutRecord& record);
    TqStatus StoreInBank(LutRecord& record, const void* table, int32_t format);
    TqStatus ReadWidths(int32_t& format, uint32_t& sizeBytes);
    TqStatus ReadLutFloat(int index, double& value);

    const Protocol::V3::BoardRecord& record_;
    bool isConnectorRefused_ = false;
    const CQPXSet* sequenceStartSet_ = nullptr;
    const CQPXSet* channelStartSet_ = nullptr;
    const CQPXSet* sequenceEndSet_ = nullptr;
    CParameter* imageWidthBytes_ = nullptr;
    CParameter* endOfLineBytes_ = nullptr;
    CParameter* imageOffsetX_ = nullptr;
    CParameter* imageOffsetY_ = nullptr;
    int32_t tableSelection_ = -1;

    // The lookup tables.
    std::array<LutRecord, kLutCount> luts_;
    CIntegerParameter lutIndex_;
    CIntegerParameter inputLut_;
    int lutNumberIndex_ = kNoParameter;
    int lutTableIndex_ = kNoParameter;
    int lutDataIndex_ = kNoParameter;
    int lutMethodIndex_ = kNoParameter;
    int lutNegativeIndex_ = kNoParameter;
    uint32_t inputBits_ = 0;
    uint32_t outputBits_ = 0;
};

/// The channel of one record, so that the channel model table can make it.
template <size_t index>
class CChannelV3Of final : public CChannelV3 {
public:
    explicit CChannelV3Of(const ChannelSetup& setup) : CChannelV3(setup, Protocol::V3::kBoards[index]) {}
};

using CChannelVantorPrell = CChannelV3Of<Protocol::V3::BoardIndexNamed("prell")>;
using CChannelVantorCorrin = CChannelV3Of<Protocol::V3::BoardIndexNamed("corrin")>;
using CChannelVantorOrvane = CChannelV3Of<Protocol::V3::BoardIndexNamed("orvane")>;

} // namespace Driver
