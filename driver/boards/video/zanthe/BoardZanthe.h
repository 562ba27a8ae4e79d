#pragma once

#include "channels/QelCam2000Board.h"

namespace Driver {

/// What the boards of the Zanthe generation share: a serial memory that all processes see through one
/// cache, 32 lookup-table banks, two clock synthesisers, and grabbers that the board model arbitrates
/// through ConfigGrabber and NextConfigGrabber. No probe makes a plain one; it loads no firmware.
class CBoardZanthe : public CQelCam2000Board {
public:
    static constexpr uint32_t kSerialMemoryBytes = 2048;
    static constexpr int kLutBankCount = 32;

    explicit CBoardZanthe(ModelPtr model) : CBoardZanthe(std::move(model), "zanthe") {}

    TqStatus Open(int deviceIndex) override;

    int32_t GetBoardType() const override { return TQ_BoardType_ZANTHE; }
    const char* GetModelName() const override { return "Zanthe"; }
    int32_t GetBoardKind() const override { return TQ_BoardType_ZANTHE; }

    /// Both go through the cache; the caller keeps offset + length within kSerialMemoryBytes.
    TqStatus ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length) override;
    TqStatus WriteBoardMemory(uint32_t offset, const void* data, uint32_t length) override;
    TqStatus WaitCommandsDone() override;
    TqStatus GetGrabberConfig(int32_t& configuration) override;

    /// Sends a start: `request` with the transfers appended. TQ_IO_ERROR when the core refuses it.
    TqStatus StartAcquisition(const Protocol::AcquisitionControlRequest& request,
                              std::span<const uint32_t> transfers);
    TqStatus SetTriggerLine(int grabber, int timingUnit, bool tie) override;
    /// The common request; a transfer that the core refuses is deleted again.
    TqStatus AddTransfer(const TransferDescription& description, int surfaceIndex,
                         uint32_t& transfer) override;
    TqStatus WaitForGrabber(int grabber);

    int GetConnectorResource(int32_t connector) override;
    int ConfigureConnector(int32_t connector) override;
    /// Both: hold the state lock. A grabber whose holder has died is given back first.
    int AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings) override;
    int ReleaseConnector(int32_t connector) override;

    /// Takes the lowest free bank; -1 when all are in use. Any process may free it.
    int AllocateLutBank();
    /// Ignores a bank that is not taken.
    void ReleaseLutBank(int bank);
    enum LutFormat : int { kBytes256, kWords1024, kWords256, kBytes1024 };
    /// Converts `data` to the board's table layout and writes it into `bank`.
    virtual TqStatus WriteLutTable(int bank, const void* data, LutFormat format);

    struct ClockSynth {
        int32_t selection = 2;
        uint32_t frequencyHz = 1;
    };
    /// `synth` is 1 or 2.
    ClockSynth GetClockSynthState(int synth);
    void SetClockSynthState(int synth, const ClockSynth& state);

protected:
    CBoardZanthe(ModelPtr model, const char* deviceBaseName)
        : CQelCam2000Board(std::move(model)), deviceBaseName_(deviceBaseName)
    {
    }

    /// The .bin file of GetFirmwareName, whole; a board without one loads nothing.
    TqStatus LoadFirmware() override { return GetFirmwareName() ? DownloadBinFirmware() : TQ_OK; }
    /// Runs between reading the PCI location and binding the common parameters.
    virtual TqStatus ReadVariant() { return TQ_OK; }
    /// Runs once the common parameters are bound.
    virtual TqStatus BindFamilyParameters() { return TQ_OK; }

    /// Sends the table, of 16-bit entries, at bank << 9.
    TqStatus SendShortTable(int bank, const void* data, LutFormat format);

private:
    struct GrabberHolder;
    struct StateBlock;

    CommonMemoryPtr<BoardStateBlock> AttachSharedState(uint64_t key, TqStatus& status) override;
    StateBlock& FamilyState();
    TqStatus LoadSerialMemoryCache();
    /// ConfigGrabber's answer to `request`: the grabber, or a ConnectorAnswer.
    int RequestGrabbers(int32_t connector, int32_t request, bool isAcquire);
    /// The record of the grabber that the connector needs; null for none.
    GrabberHolder* HolderOf(int32_t connector);
    /// Asks the model to give back each grabber that a process that no longer exists was holding. False
    /// when the model refuses the request.
    bool ReleaseGrabbersOfTheDead();

    const char* deviceBaseName_;
};

} // namespace Driver
