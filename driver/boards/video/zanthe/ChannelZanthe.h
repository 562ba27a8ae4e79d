#pragma once

#include "boards/video/zanthe/BoardZanthe.h"
#include "channels/QelCam2000Channel.h"

namespace Driver {

/// A camera on a board of the Zanthe generation. The board model arbitrates the grabbers; the channel
/// takes its own over when it claims its connector and gives it up when asked.
///
/// It keeps 32 lookup-table slots: LUTIndex selects one, InputLUT fills it from a surface's planes, one
/// board bank each, and preparing hands the selected slot's banks to the model as LUTSelect1 to 3.
class CChannelZanthe : public CQelCam2000Channel {
public:
    static constexpr int kLutSlotCount = 32;
    static constexpr int kLutPlanes = 3;

    explicit CChannelZanthe(const ChannelSetup& setup);
    /// Gives the board every bank that the slots still hold. Shutdown has deactivated the channel.
    ~CChannelZanthe() override;

    TqStatus BindParameters() override;

protected:
    CBoardZanthe& Board() const { return static_cast<CBoardZanthe&>(*board_); }

    /// The family's part of the binding; the base's must have come first.
    TqStatus BindFamilyParameters();
    bool IsBoardAccepted() const override { return board_ && board_->GetBoardType() == TQ_BoardType_ZANTHE; }

    TqStatus Prepare(bool& isArmed) override;
    TqStatus Deactivate() override;
    TqStatus ReleaseFamilyResources() override;
    uint32_t GetSequenceBase(int grabber) const override { return static_cast<uint32_t>(grabber) << 8; }
    uint32_t GetImageBufferLocation(int grabber) const override
    {
        return 0x804000 + (static_cast<uint32_t>(grabber) << 21);
    }
    TqStatus WaitGrabberEvent() override { return Board().WaitForGrabber(grabber_); }
    /// Then takes part in the exchange of the clock synthesisers.
    TqStatus RefreshModelParameters() override;

private:
    struct LutSlot {
        int32_t surface = -1;
        int32_t banks[kLutPlanes] = {-1, -1, -1};
    };
    struct Synth {
        int selection = kNoParameter;
        int frequency = kNoParameter;
    };

    TqStatus BindSynth(const char* name, const char* frequencyName, Synth& synth);
    TqStatus ExchangeClockSynth(int number, const Synth& synth);
    TqStatus SelectLutBanks();

    // ChannelZantheLut.cpp
    TqStatus OnLutIndexSet(CParameter& value, uint32_t);
    TqStatus OnInputLutSet(CParameter& value, uint32_t);
    void EmptyLutSlot(LutSlot& slot);
    TqStatus FillLutSlot(LutSlot& slot, uint32_t surfaceIndex);

    int lutSelect_[kLutPlanes] = {kNoParameter, kNoParameter, kNoParameter};
    Synth synths_[2];
    CIntegerParameter lutIndex_;
    CIntegerParameter inputLut_;
    LutSlot lutSlots_[kLutSlotCount];
};

} // namespace Driver
